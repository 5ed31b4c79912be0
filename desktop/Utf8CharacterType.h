#pragma once

#include <string>

// Qt hands Xlib every window title as UTF-8, and Xlib converts it for WM_NAME
// as text of the C library's character type. In a locale of another codeset
// (the POSIX one, where no LANG is set) older managers, taskbars and xdotool
// read a garbled title. Switches the character type to UTF-8 there, keeping
// the locale's language, and leaves everything else of the locale as it is.
// Returns the character type's locale now, or empty where no UTF-8 one exists.
std::string UseUtf8CharacterType();
