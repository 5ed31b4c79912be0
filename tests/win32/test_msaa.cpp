// What a screen reader hears of the program's window through MSAA (oleacc):
// the name, role and value of each control, and of the message box's text and
// its OK. The program runs as its own process, as it does beside a screen
// reader, so that what it answers has to cross into another.
#include "ComApartment.h"
#include "OtherProcess.h"
#include "TFormMain.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <oleacc.h>
#include <optional>
#include <string>

namespace {

std::string Narrow(const wchar_t* text, const int length) {
    std::string utf8(static_cast<std::size_t>(length) * 3 + 1, '\0');
    const int written = WideCharToMultiByte(CP_UTF8, 0, text, length, utf8.data(),
                                            static_cast<int>(utf8.size()), nullptr, nullptr);
    utf8.resize(static_cast<std::size_t>(written));
    return utf8;
}

// A string MSAA handed over, freed; empty where there was none.
std::string Taken(BSTR text) {
    std::string utf8 = text != nullptr ? Narrow(text, static_cast<int>(SysStringLen(text))) : "";
    SysFreeString(text);
    return utf8;
}

std::string RoleText(const long role) {
    wchar_t text[64] = {};
    const UINT length = GetRoleTextW(static_cast<DWORD>(role), text, 64);
    return Narrow(text, static_cast<int>(length));
}

struct Heard {
    std::string name;
    long role = 0;
    std::string value;
    bool backToItsWindow = false; // the object leads back to the control it was asked of
};

// What MSAA tells of the control's client object, as a screen reader asks.
Heard Hear(const HWND control) {
    Heard heard;
    IAccessible* object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT),
                                          IID_IAccessible, reinterpret_cast<void**>(&object)))) {
        heard.name = "(no accessible object)";
        return heard;
    }
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR text = nullptr;
    if (SUCCEEDED(object->get_accName(self, &text))) {
        heard.name = Taken(text);
    }
    VARIANT role{};
    if (SUCCEEDED(object->get_accRole(self, &role)) && role.vt == VT_I4) {
        heard.role = role.lVal;
    }
    VariantClear(&role);
    text = nullptr;
    if (SUCCEEDED(object->get_accValue(self, &text))) {
        heard.value = Taken(text);
    }
    HWND window = nullptr;
    heard.backToItsWindow =
        SUCCEEDED(WindowFromAccessibleObject(object, &window)) && window == control;
    object->Release();
    return heard;
}

struct Expected {
    std::string control;
    std::string name;
    long role;
    std::optional<std::string> value; // where a screen reader reads one out
};

// The edit is named by the label before it; the memo by its own name, not
// by that label, which the system would find for it across OK. The roles are
// Wine 8's: its oleacc knows the edit class alone, and gives the others the
// role "client", where Windows gives the label and the box's text "static
// text", the buttons "push button" and the box "dialog"; the edits' are those
// of Windows.
const Expected Controls[] = {
    {"the window", "Стек", ROLE_SYSTEM_CLIENT, std::nullopt},
    {"LabelMain", "Исходная строка:", ROLE_SYSTEM_CLIENT, std::nullopt},
    {"Editread", "Исходная строка:", ROLE_SYSTEM_TEXT, "(a)"},
    {"ButtonOK", "OK", ROLE_SYSTEM_CLIENT, std::nullopt},
    {"MemoOut", "Пары скобок", ROLE_SYSTEM_TEXT, "1 - 3"},
    {"the box", "bracketpairs", ROLE_SYSTEM_CLIENT, std::nullopt},
    {"the box's text", "Стек пуст!", ROLE_SYSTEM_CLIENT, std::nullopt},
    {"the box's OK", "OK", ROLE_SYSTEM_CLIENT, std::nullopt},
};

TEST(Msaa, NamesAndRolesOfEveryControlAndOfTheBox) {
    const ComApartment apartment;
    ASSERT_TRUE(apartment.entered);
    std::map<std::string, Heard> heard;
    {
        const StartedProgram program;
        ASSERT_TRUE(program.Started());
        const HWND window = WaitForWindow(program.Id(), L"TFormMain");
        ASSERT_NE(window, nullptr);
        const HWND edit = GetDlgItem(window, ControlId::Editread);
        const HWND button = GetDlgItem(window, ControlId::ButtonOK);
        const HWND memo = GetDlgItem(window, ControlId::MemoOut);

        Type(edit, u")");
        PostMessageW(button, BM_CLICK, 0, 0); // posted: it returns only once the box is closed
        const HWND box = WaitForWindow(program.Id(), L"#32770");
        ASSERT_NE(box, nullptr);
        heard["the box"] = Hear(box);
        heard["the box's text"] = Hear(GetDlgItem(box, 0xFFFF));
        heard["the box's OK"] = Hear(GetDlgItem(box, IDOK));
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        for (int tries = 0; tries < 250 && IsWindow(box); ++tries) {
            Sleep(20);
        }
        ASSERT_FALSE(IsWindow(box));

        Type(edit, u"(a)");
        SendMessageW(button, BM_CLICK, 0, 0);
        // the label is the window's one static control
        heard["the window"] = Hear(window);
        heard["LabelMain"] = Hear(FindWindowExW(window, nullptr, L"Static", nullptr));
        heard["Editread"] = Hear(edit);
        heard["ButtonOK"] = Hear(button);
        heard["MemoOut"] = Hear(memo);
        PostMessageW(window, WM_CLOSE, 0, 0);
        EXPECT_EQ(WaitForSingleObject(program.Process(), 20'000), WAIT_OBJECT_0);
    }

    for (const Expected& expected : Controls) {
        SCOPED_TRACE(expected.control);
        const auto found = heard.find(expected.control);
        ASSERT_NE(found, heard.end()) << "not heard at all";
        const Heard& got = found->second;
        EXPECT_EQ(got.name, expected.name);
        EXPECT_TRUE(got.backToItsWindow);
        EXPECT_EQ(got.role, expected.role)
            << "heard as " << RoleText(got.role) << ", not " << RoleText(expected.role);
        if (expected.value) {
            EXPECT_EQ(got.value, *expected.value);
        }
    }
}

} // namespace
