#pragma once

// The X server's own resolution in dots per inch, from its screens' sizes in
// millimetres: what X window managers draw their titles at where no Xft.dpi
// is set, while Qt then measures at 96. 0 where the program is not on X11.
double X11ServerDpi();
