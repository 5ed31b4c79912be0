#pragma once

#include "UnitStack.h"

// The page's window: its controls live in the page, and OK is bound to
// ButtonOKClick by page.js.
extern "C" void ButtonOKClick();

// The check's state lives for the whole run, outside the page's controls.
extern TIntStack BracketStack;
extern bool ScanOk;
