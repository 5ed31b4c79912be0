#pragma once

#include <windows.h>

#include <string_view>

// Gives control the name screen readers read out through MSAA, in place of the
// one the system finds for it (the text of a label nearby); everything else
// about it stays the system's. False if that cannot be set up.
bool NameForScreenReaders(HWND control, std::wstring_view name);
