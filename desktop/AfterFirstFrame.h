#pragma once

#include <functional>

class QWidget;

// Runs work once, as soon as the window's first frame is drawn: what the
// window need not have to be seen (its icon from the theme, looked up among
// the theme's folders and read at every size) then waits no frame.
void AfterFirstFrame(QWidget& window, std::function<void()> work);
