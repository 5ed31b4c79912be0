#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

// One object of the stored layout: the window (place and size of its frame on
// the screen) or a control (place and size in the window's client area).
struct ObjectLayout {
    std::wstring kind; // window, label, edit, button or memo
    std::wstring name;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::wstring fontFamily; // empty: the window's font
    int fontPixels = 0;
    std::wstring text;
    std::wstring accessibleName; // what a screen reader calls it; empty: its own way

    // The same object at dpi: place, size and font height scaled from 96.
    ObjectLayout ScaledTo(UINT dpi) const;
};

// A label that names a control, as a screen reader finds it.
struct Buddy {
    std::wstring label;
    std::wstring control;
};

struct FormLayout {
    ObjectLayout window;
    std::vector<ObjectLayout> controls; // in the order they are declared
    std::vector<std::wstring> tabOrder;
    std::vector<Buddy> buddies;
};

// Reads the layout's text form; false when it is not well formed.
bool ParseLayout(std::string_view utf8, FormLayout& layout);

// Reads the layout stored among the program's resources as TFORMMAIN.
bool LoadStoredLayout(HINSTANCE instance, FormLayout& layout);
