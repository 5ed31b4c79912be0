#pragma once

class QString;

// A modal box with the text, one OK button and no icon, centred on the screen
// and titled with the application's name. Returns when the user closes it.
void ShowPlainMessage(const QString& text);
