#pragma once

// Screen readers (Orca, through AT-SPI) present a program's window as a window
// only where its role is a frame; Qt gives a plain top-level widget the role
// of a client area, a filler. From here on every plain top-level window of the
// program is a frame to them; dialogs and message boxes keep Qt's roles.
void PresentWindowsAsFrames();
