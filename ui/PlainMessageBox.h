#pragma once

class QString;
class QWidget;

// A modal box with the text, one OK button and no icon, centred on the screen
// that mainWindow is on and titled with the application's name. Returns when
// the user closes it.
void ShowPlainMessage(const QString& text, const QWidget& mainWindow);
