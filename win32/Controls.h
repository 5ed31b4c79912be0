#pragma once

#include "StoredLayout.h"

#include <windows.h>

#include <functional>
#include <string_view>

// Control identifiers; none is IDOK or IDCANCEL, which the dialog keys Enter
// and Esc send to the window and which it ignores.
namespace ControlId {
constexpr int Editread = 100;
constexpr int ButtonOK = 101;
constexpr int MemoOut = 102;
} // namespace ControlId

// The control of the layout's kind, made unplaced as a child of parent; a
// memo hands Tab on to the dialog keys, and screen readers call the control by
// the layout's accessible name where it gives one. nullptr for a kind the
// program does not know, or if it cannot be made.
HWND CreateControl(const ObjectLayout& control, HWND parent, HINSTANCE instance);

// A label shows its whole text: it grows when the font is wider than the one
// the layout was drawn with.
void FitLabelToText(HWND label, HFONT font);

// Stacks the children in tab order, each label just before the control it
// names, as both the dialog keys and screen readers read that order; false if
// the layout names a control that find does not know.
bool StackInTabOrder(const FormLayout& layout, const std::function<HWND(std::wstring_view)>& find);
