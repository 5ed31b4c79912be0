#pragma once

class QString;
class QWidget;

// A modal box with the text, one OK button and no icon, a child of mainWindow,
// centred on the screen that mainWindow is on (where the compositor places
// windows, wherever it puts a dialog of that window) and titled with the
// application's name. Returns when the user closes it.
void ShowPlainMessage(const QString& text, QWidget& mainWindow);
