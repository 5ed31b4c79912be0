/*
 * Runs the bracket check on a copy of the page's text each time the page calls ButtonOKClick.
 */
#include "TFormMain.h"

#include "BracketCheck.h"
#include "MemoOutput.h"
#include "PageControls.h"

#include <emscripten/emscripten.h>
#include <string>

TIntStack BracketStack{};
bool ScanOk = false;

extern "C" EMSCRIPTEN_KEEPALIVE void ButtonOKClick() {
    // Sized beforehand, because ReadEditread fills existing storage.
    std::u16string text(EditreadLength(), u'\0');
    ReadEditread(text.data());
    MemoOutput output;
    CheckBrackets(text, BracketStack, ScanOk, output);
    output.Finish();
    output.ShowKeptMessage();
}
