// The Windows window in-process: its layout, checks clicked with BM_CLICK and
// driven with real keys through SendInput, and its message box.
#include "BracketCases.h"
#include "BracketCheck.h"
#include "ExpectedMemo.h"
#include "MessageLoop.h"
#include "StoredLayout.h"
#include "StoredLayoutValues.h"
#include "TFormMain.h"
#include "TestSettings.h"
#include "WindowText.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string Narrow(const std::u16string& text) {
    std::string utf8(static_cast<std::size_t>(text.size()) * 3 + 1, '\0');
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, Wide(text), static_cast<int>(text.size()), utf8.data(),
                            static_cast<int>(utf8.size()), nullptr, nullptr);
    utf8.resize(static_cast<std::size_t>(length));
    return utf8;
}

// A face name, for a readable failure.
std::string Ascii(const std::wstring_view face) {
    return std::string(face.begin(), face.end());
}

std::string TextOf(const HWND window) {
    return Narrow(WindowText(window));
}

// What a message box showed, noted while it was open, before it was closed.
struct SeenBox {
    std::string text;
    std::string title;
    std::vector<std::string> buttons;
    bool hasIcon = false;
    bool ownerTookInput = true;
    std::string memoWhileOpen;
};

std::vector<SeenBox>* seenBoxes = nullptr;

LRESULT CALLBACK WatchForBoxes(const int code, const WPARAM wParam, const LPARAM lParam) {
    if (code == HCBT_ACTIVATE && seenBoxes != nullptr) {
        const auto box = reinterpret_cast<HWND>(wParam);
        wchar_t className[16] = {};
        GetClassNameW(box, className, 16);
        if (std::wstring_view(className) == L"#32770") {
            SeenBox seen;
            seen.text = TextOf(GetDlgItem(box, 0xFFFF)); // the text's static control
            seen.title = TextOf(box);
            for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
                 child = GetWindow(child, GW_HWNDNEXT)) {
                GetClassNameW(child, className, 16);
                const auto style = GetWindowLongW(child, GWL_STYLE);
                if (std::wstring_view(className) == L"Button" && (style & WS_VISIBLE) != 0) {
                    seen.buttons.push_back(TextOf(child));
                }
                if (std::wstring_view(className) == L"Static" && (style & SS_ICON) == SS_ICON &&
                    (style & WS_VISIBLE) != 0 && SendMessageW(child, STM_GETICON, 0, 0) != 0) {
                    seen.hasIcon = true;
                }
            }
            seen.ownerTookInput = IsWindowEnabled(FormMain->Handle()) != FALSE;
            seen.memoWhileOpen = TextOf(FormMain->MemoOut);
            seenBoxes->push_back(seen);
            PostMessageW(box, WM_COMMAND, IDOK, 0);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

class Win32Window : public testing::Test {
protected:
    void SetUp() override {
        const HINSTANCE instance = GetModuleHandleW(nullptr);
        ASSERT_TRUE(LoadStoredLayout(instance, layout));
        ASSERT_TRUE(form.Create(instance, layout, SW_SHOW));
        FormMain = &form;
        seenBoxes = &boxes;
        hook = SetWindowsHookExW(WH_CBT, &WatchForBoxes, nullptr, GetCurrentThreadId());
        SetForegroundWindow(form.Handle());
        Pump();
    }

    void TearDown() override {
        UnhookWindowsHookEx(hook);
        seenBoxes = nullptr;
        FormMain = nullptr;
    }

    void Pump() {
        for (int round = 0; round < 3; ++round) {
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                DispatchWithDialogKeys(form.Handle(), message);
            }
            Sleep(20);
        }
    }

    void Press(const WORD key) {
        INPUT input[2] = {};
        input[0].type = input[1].type = INPUT_KEYBOARD;
        input[0].ki.wVk = input[1].ki.wVk = key;
        input[1].ki.dwFlags = KEYEVENTF_KEYUP;
        ASSERT_EQ(SendInput(2, input, sizeof(INPUT)), 2u);
        Pump();
    }

    void Check(const std::u16string& text) {
        SetText(form.Editread, text);
        SendMessageW(form.ButtonOK, BM_CLICK, 0, 0);
        Pump();
    }

    FormLayout layout;
    TFormMain form;
    std::vector<SeenBox> boxes;
    HHOOK hook = nullptr;
};

// The form's controls by their names in the layout.
struct NamedControl {
    std::string_view name;
    HWND TFormMain::*control;
};

constexpr NamedControl Members[] = {{"Editread", &TFormMain::Editread},
                                    {"LabelMain", &TFormMain::LabelMain},
                                    {"ButtonOK", &TFormMain::ButtonOK},
                                    {"MemoOut", &TFormMain::MemoOut}};

HWND ControlNamed(const TFormMain& form, const std::string_view name) {
    const auto* member = std::ranges::find(Members, name, &NamedControl::name);
    return member != std::end(Members) ? form.*(member->control) : nullptr;
}

// Every text the program shows, which every font of it must draw: the edit
// and the memo show whatever is typed, so each control's font is held to all.
constexpr const char16_t* ProgramTexts = u"Исходная строка: Стек OK Стек полон! Стек пуст!";

constexpr std::string_view BitmapFace = "MS Sans Serif";
constexpr std::string_view OutlineFace = "Microsoft Sans Serif";

// The face each font must ask for, as a user wants it: MS Sans Serif where a
// Cyrillic bitmap of it has just the character height, as a Russian Windows
// draws its dialogs, else its outline twin, since a bitmap at another height
// is stretched. The tested prefixes hold MS Sans Serif's Cyrillic bitmaps at
// 11, 13 and 16 px under the 96 DPI prefix (sserife.fon) and at 13 and 16 px
// under the others (sseriff.fon). The window's font, 11 px stored, is 11 px
// only at 96 DPI (17, 19 and 22 px at 144, 168 and 192); the controls' own
// fonts, 24 and 32 px stored, are larger than every bitmap.
struct FaceCase {
    UINT prefixDpi; // the DPI the Wine prefix was made with
    UINT dpi;       // the one the window is laid out for
    std::string_view windowFace;
    std::string_view ownFace; // of the controls with a font of their own
};

constexpr FaceCase Faces[] = {
    {96, 96, BitmapFace, OutlineFace},    {96, 144, OutlineFace, OutlineFace},
    {96, 192, OutlineFace, OutlineFace},  {144, 96, OutlineFace, OutlineFace},
    {144, 144, OutlineFace, OutlineFace}, {144, 192, OutlineFace, OutlineFace},
    {168, 96, OutlineFace, OutlineFace},  {168, 144, OutlineFace, OutlineFace},
    {168, 168, OutlineFace, OutlineFace}, {168, 192, OutlineFace, OutlineFace},
    {192, 96, OutlineFace, OutlineFace},  {192, 144, OutlineFace, OutlineFace},
    {192, 192, OutlineFace, OutlineFace},
};

std::string ExpectedFace(const StoredObject& control, const UINT dpi) {
    for (const FaceCase& known : Faces) {
        if (known.prefixDpi == ExpectedDpi() && known.dpi == dpi) {
            return std::string(control.fontPixels == 0 ? known.windowFace : known.ownFace);
        }
    }
    return "no face known for a " + std::to_string(ExpectedDpi()) + " DPI prefix at " +
           std::to_string(dpi) + " DPI";
}

// The characters of text that font has no glyph for, as UTF-8.
std::string MissingGlyphs(const HWND window, const HFONT font, const std::u16string& text) {
    const HDC context = GetDC(window);
    const HGDIOBJ previous = SelectObject(context, font);
    std::vector<WORD> glyphs(text.size());
    GetGlyphIndicesW(context, Wide(text), static_cast<int>(text.size()), glyphs.data(),
                     GGI_MARK_NONEXISTING_GLYPHS);
    SelectObject(context, previous);
    ReleaseDC(window, context);
    std::u16string missing;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (glyphs[i] == 0xFFFF && missing.find(text[i]) == std::u16string::npos) {
            missing += text[i];
        }
    }
    return Narrow(missing);
}

// Fails unless the window is laid out as stored, scaled to dpi; slack is how
// many pixels a length may be off by rounding.
void ExpectLayoutAt(const TFormMain& form, const UINT dpi, const int slack) {
    // Wine draws every frame at its prefix's DPI, so the client area that a
    // change to another DPI leaves is the one Windows would leave only where
    // the two agree.
    const bool frameScaled = dpi == ExpectedDpi();
    SCOPED_TRACE(testing::Message() << dpi << " DPI");
    const auto withinSlack = [slack](const int actual, const int expected) {
        return std::abs(actual - expected) <= slack;
    };
    RECT frame{};
    GetWindowRect(form.Handle(), &frame);
    EXPECT_PRED2(withinSlack, frame.left, Scaled(StoredWindow.left, dpi));
    EXPECT_PRED2(withinSlack, frame.top, Scaled(StoredWindow.top, dpi));
    EXPECT_PRED2(withinSlack, frame.right - frame.left, Scaled(StoredWindow.width, dpi));
    EXPECT_PRED2(withinSlack, frame.bottom - frame.top, Scaled(StoredWindow.height, dpi));
    EXPECT_EQ(TextOf(form.Handle()), StoredWindow.text);
    RECT client{};
    GetClientRect(form.Handle(), &client);

    const auto windowFont = reinterpret_cast<HFONT>(SendMessageW(form.Handle(), WM_GETFONT, 0, 0));
    for (const StoredObject& expected : StoredControls) {
        SCOPED_TRACE(expected.name);
        const HWND control = ControlNamed(form, expected.name);
        ASSERT_NE(control, nullptr) << "the form has no such control";
        const RECT place = InClient(control);
        EXPECT_PRED2(withinSlack, place.left, Scaled(expected.left, dpi));
        EXPECT_PRED2(withinSlack, place.top, Scaled(expected.top, dpi));
        const int width = Scaled(expected.width, dpi);
        const int height = Scaled(expected.height, dpi);
        if (control == form.LabelMain) { // grows to show its whole text, never shrinks
            EXPECT_GE(place.right - place.left, width - slack);
            EXPECT_GE(place.bottom - place.top, height - slack);
        } else {
            EXPECT_PRED2(withinSlack, place.right - place.left, width);
            EXPECT_PRED2(withinSlack, place.bottom - place.top, height);
        }
        EXPECT_TRUE(!frameScaled || WhollyInside(place, client))
            << "outside the client area " << client.right << "x" << client.bottom;
        EXPECT_EQ(TextOf(control), expected.text);

        const auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
        LOGFONTW description{};
        ASSERT_NE(GetObjectW(font, sizeof description, &description), 0);
        const std::wstring_view face = description.lfFaceName;
        EXPECT_EQ(description.lfWeight, FW_NORMAL);
        EXPECT_FALSE(description.lfItalic || description.lfUnderline || description.lfStrikeOut);
        EXPECT_PRED2(
            withinSlack, -description.lfHeight,
            Scaled(expected.fontPixels ? expected.fontPixels : StoredWindow.fontPixels, dpi));
        if (expected.fontPixels == 0) {
            EXPECT_EQ(font, windowFont);
        }

        // drawn sharp: an outline face, or a bitmap face of just that height
        const HDC context = GetDC(control);
        const HGDIOBJ previous = SelectObject(context, font);
        TEXTMETRICW metrics{};
        GetTextMetricsW(context, &metrics);
        const std::u16string text = WindowText(control);
        SIZE extent{};
        GetTextExtentPoint32W(context, Wide(text), static_cast<int>(text.size()), &extent);
        SelectObject(context, previous);
        ReleaseDC(control, context);
        EXPECT_EQ(Ascii(face), ExpectedFace(expected, dpi))
            << "at character height " << -description.lfHeight;
        EXPECT_EQ(MissingGlyphs(control, font, ProgramTexts), "") << "letters it cannot draw";
        if ((metrics.tmPitchAndFamily & (TMPF_TRUETYPE | TMPF_VECTOR)) == 0) {
            EXPECT_EQ(metrics.tmHeight - metrics.tmInternalLeading, -description.lfHeight)
                << "a bitmap font stretched";
        } else {
            EXPECT_EQ(Ascii(face), OutlineFace) << "a bitmap face was asked for";
        }
        if (control == form.LabelMain) {
            RECT shown{};
            GetClientRect(control, &shown);
            EXPECT_LE(extent.cx, shown.right) << "the label cuts its text";
            EXPECT_LE(extent.cy, shown.bottom) << "the label cuts its text";
        }
    }
}

// The frame Windows suggests with WM_DPICHANGED: the stored one at the new DPI.
RECT SuggestedFrame(const UINT dpi) {
    const int left = Scaled(StoredWindow.left, dpi);
    const int top = Scaled(StoredWindow.top, dpi);
    return {left, top, left + Scaled(StoredWindow.width, dpi),
            top + Scaled(StoredWindow.height, dpi)};
}

TEST_F(Win32Window, ShowsTheStoredLayoutScaledToTheDisplay) {
    const UINT dpi = ExpectedDpi();
    const HDC screen = GetDC(nullptr);
    ASSERT_EQ(GetDeviceCaps(screen, LOGPIXELSY), static_cast<int>(dpi)) << "the prefix's DPI";
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(form.Dpi(), dpi);
    ExpectLayoutAt(form, dpi, 1);
}

TEST_F(Win32Window, FollowsDpiChangesAndComesBackExactly) {
    for (const UINT dpi : {96u, 144u, 192u, 96u}) {
        const RECT suggested = SuggestedFrame(dpi);
        SendMessageW(form.Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                     reinterpret_cast<LPARAM>(&suggested));
        ExpectLayoutAt(form, dpi, 1);
    }
    ExpectLayoutAt(form, 96, 0);
}

TEST_F(Win32Window, TheCaptionAndTheBoxesDrawEveryLetterOfTheirTexts) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
    const HFONT caption = CreateFontIndirectW(&metrics.lfCaptionFont);
    const HFONT message = CreateFontIndirectW(&metrics.lfMessageFont);
    EXPECT_EQ(MissingGlyphs(form.Handle(), caption, u"Стек"), "");
    EXPECT_EQ(MissingGlyphs(form.Handle(), message, u"Стек полон! Стек пуст! OK"), "");
    DeleteObject(caption);
    DeleteObject(message);
}

TEST_F(Win32Window, ScreenReadersFindTheLabelBeforeTheEdit) {
    EXPECT_EQ(GetWindow(form.Editread, GW_HWNDPREV), form.LabelMain);
}

TEST_F(Win32Window, EditsTakeAnyLengthAndTheMemoWrapsWithoutScrollBars) {
    EXPECT_GE(SendMessageW(form.Editread, EM_GETLIMITTEXT, 0, 0), 0x7FFFFFFE);
    EXPECT_GE(static_cast<DWORD>(SendMessageW(form.MemoOut, EM_GETLIMITTEXT, 0, 0)), 0x7FFFFFFEu);
    const LONG memo = GetWindowLongW(form.MemoOut, GWL_STYLE);
    EXPECT_TRUE((memo & ES_MULTILINE) && (memo & ES_WANTRETURN));
    EXPECT_FALSE(memo & (WS_VSCROLL | WS_HSCROLL | ES_AUTOHSCROLL | ES_READONLY));
    EXPECT_EQ(GetWindowLongW(form.ButtonOK, GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
}

class Win32Checks : public Win32Window, public testing::WithParamInterface<BracketCase> {};

// The typed text goes to the check whole, the memo is cleared and filled with
// its pairs, and a stop shows its box over the lines found before it.
TEST_P(Win32Checks, ClickedCheckFillsTheMemo) {
    const BracketCase& check = GetParam();
    SetText(form.MemoOut, u"left from before");
    Check(std::u16string(check.text));
    EXPECT_EQ(WindowText(form.MemoOut), ExpectedMemo(check));
    if (check.message.empty()) {
        EXPECT_TRUE(boxes.empty());
    } else {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, Narrow(std::u16string(check.message)));
        EXPECT_EQ(boxes[0].memoWhileOpen, Narrow(ExpectedMemo(check)));
    }
}

INSTANTIATE_TEST_SUITE_P(Rules, Win32Checks, testing::ValuesIn(WiringBracketCases()),
                         [](const testing::TestParamInfo<BracketCase>& test) {
                             return std::string(test.param.name);
                         });

TEST_F(Win32Window, MessageBoxIsPlainTitledWithTheProgramAndModal) {
    Check(u")");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "test_win32_window");
    EXPECT_EQ(boxes[0].buttons, std::vector<std::string>{"OK"});
    EXPECT_FALSE(boxes[0].hasIcon);
    EXPECT_FALSE(boxes[0].ownerTookInput);
    EXPECT_TRUE(IsWindowEnabled(form.Handle()));
}

TEST_F(Win32Window, TabGoesRoundAndOutOfTheMemo) {
    SetFocus(form.Editread);
    for (const HWND next : {form.ButtonOK, form.MemoOut, form.Editread}) {
        Press(VK_TAB);
        EXPECT_EQ(GetFocus(), next);
    }
    EXPECT_TRUE(TextOf(form.MemoOut).empty()); // no tab was typed into it
}

TEST_F(Win32Window, TheFocusStartsInTheEditAndComesBackAfterAnotherWindow) {
    EXPECT_EQ(GetFocus(), form.Editread);
    Press('A');
    EXPECT_EQ(TextOf(form.Editread), "a");

    SetFocus(form.MemoOut);
    const HWND other =
        CreateWindowExW(0, L"STATIC", L"another window", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                        200, 100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(other, nullptr);
    SetActiveWindow(other);
    Pump();
    EXPECT_EQ(GetActiveWindow(), other);
    SetActiveWindow(form.Handle());
    Pump();
    EXPECT_EQ(GetFocus(), form.MemoOut) << "the focus did not come back where it was";
    Press('B');
    EXPECT_EQ(TextOf(form.MemoOut), "b");
    DestroyWindow(other);
}

TEST_F(Win32Window, EnterAndEscInTheEditDoNothing) {
    SetText(form.Editread, u")");
    SetFocus(form.Editread);
    Press(VK_RETURN);
    Press(VK_ESCAPE);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(IsWindow(form.Handle()));
    EXPECT_EQ(TextOf(form.Editread), ")");
}

TEST_F(Win32Window, SpaceAndEnterOnTheButtonClickIt) {
    for (const WORD key : {WORD{VK_SPACE}, WORD{VK_RETURN}}) {
        SCOPED_TRACE(key);
        SetText(form.MemoOut, u"");
        SetText(form.Editread, u"x()");
        SetFocus(form.ButtonOK);
        Press(key);
        EXPECT_EQ(TextOf(form.MemoOut), "2 - 3");
    }
}

TEST_F(Win32Window, EnterInTheMemoMakesANewLine) {
    SetFocus(form.MemoOut);
    Press('A');
    Press(VK_RETURN);
    Press('B');
    EXPECT_EQ(TextOf(form.MemoOut), "a\r\nb");
}

TEST_F(Win32Window, LongPastedTextIsKeptAndCheckedWhole) {
    std::u16string text;
    for (int i = 0; i < 20'000; ++i) {
        text += u"()";
    }
    ASSERT_TRUE(OpenClipboard(form.Handle()));
    EmptyClipboard();
    const std::size_t bytes = (text.size() + 1) * sizeof(char16_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    std::memcpy(GlobalLock(memory), text.c_str(), bytes);
    GlobalUnlock(memory);
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();

    SendMessageW(form.Editread, WM_PASTE, 0, 0);
    ASSERT_EQ(GetWindowTextLengthW(form.Editread), 40'000);
    SendMessageW(form.ButtonOK, BM_CLICK, 0, 0);

    const std::string memo = TextOf(form.MemoOut);
    EXPECT_EQ(memo.substr(0, 7), "1 - 2\r\n");
    EXPECT_EQ(memo.substr(memo.size() - 13), "39999 - 40000");
    EXPECT_TRUE(boxes.empty());
}

TEST(StoredLayoutText, RejectsWhatIsNotALayout) {
    FormLayout layout;
    EXPECT_FALSE(ParseLayout("", layout));
    EXPECT_FALSE(ParseLayout("window\tFormMain\tleft\t245\t637\t387\t\t\tx\t\n", layout));
    EXPECT_FALSE(ParseLayout("edit\tEditread\t8\t48\n", layout));
    EXPECT_FALSE(ParseLayout("window\tF\t1\t2\t3\t4\t\t\tT\t\nbuddy\tL\n", layout));
    // a line without the accessible name, as an older layout wrote it
    EXPECT_FALSE(ParseLayout("window\tF\t1\t2\t3\t4\t\t\tT\n", layout));
    EXPECT_TRUE(ParseLayout("window\tF\t1\t2\t3\t4\t\t\tT\t\n"
                            "memo\tM\t5\t6\t7\t8\t\t\t\tПары скобок\n"
                            "tab\tA\tB\nbuddy\tL\tA\n",
                            layout));
    EXPECT_EQ(layout.window.height, 4);
    EXPECT_EQ(layout.window.accessibleName, L"");
    ASSERT_EQ(layout.controls.size(), 1u);
    EXPECT_EQ(layout.controls[0].text, L"");
    EXPECT_EQ(layout.controls[0].accessibleName, L"Пары скобок");
    EXPECT_EQ(layout.tabOrder.size(), 2u);
    ASSERT_EQ(layout.buddies.size(), 1u);
    EXPECT_EQ(layout.buddies[0].label, L"L");
    EXPECT_EQ(layout.buddies[0].control, L"A");
}

} // namespace
