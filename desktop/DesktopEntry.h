#pragma once

class QString;

// Tells the desktop which desktop entry the program's windows belong to, by
// the entry's name (without .desktop): on Wayland it is the windows' app_id,
// on X11 their _KDE_NET_WM_DESKTOP_FILE. Call once the application exists.
void NameDesktopEntry(const QString& name);
