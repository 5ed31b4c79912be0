#pragma once

class QMargins;
class QWidget;

// The width a box's layout must span, inside its margins, for the title bar
// to show the box's whole title: the bar Qt draws itself (Wayland, on
// compositors that draw none), to the pixel; elsewhere a manager's bar, in a
// font and layout of its own, with room to spare. mainWindow is the window
// the box belongs to, whose frame and screen the box shares.
int TitleStrutWidth(const QWidget& box, const QWidget& mainWindow, const QMargins& layoutMargins);
