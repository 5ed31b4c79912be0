// What a screen reader hears of the window through MSAA (oleacc): the name,
// role and value of each control, and of the message box's text and its OK.
#include "StoredLayout.h"
#include "TFormMain.h"
#include "WindowText.h"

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
    object->Release();
    return heard;
}

std::map<std::string, Heard>* heardOfBox = nullptr;

// Hears the box while it is open, then closes it.
LRESULT CALLBACK HearBoxes(const int code, const WPARAM wParam, const LPARAM lParam) {
    if (code == HCBT_ACTIVATE && heardOfBox != nullptr) {
        const auto box = reinterpret_cast<HWND>(wParam);
        wchar_t className[16] = {};
        GetClassNameW(box, className, 16);
        if (std::wstring_view(className) == L"#32770") {
            (*heardOfBox)["the box's text"] = Hear(GetDlgItem(box, 0xFFFF));
            (*heardOfBox)["the box's OK"] = Hear(GetDlgItem(box, IDOK));
            PostMessageW(box, WM_COMMAND, IDOK, 0);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

struct Expected {
    std::string control;
    std::string name;
    long role;
    std::optional<std::string> value; // where a screen reader reads one out
};

// The edit is named by the label before it; the memo by its own name, not
// by that label, which the system would find for it across OK. The roles are
// Wine 8's: its oleacc knows the edit class alone, and gives the label and the
// buttons the role "client" where Windows gives "static text" and "push
// button"; the edits' are those of Windows.
const Expected Controls[] = {
    {"LabelMain", "Исходная строка:", ROLE_SYSTEM_CLIENT, std::nullopt},
    {"Editread", "Исходная строка:", ROLE_SYSTEM_TEXT, "(a)"},
    {"ButtonOK", "OK", ROLE_SYSTEM_CLIENT, std::nullopt},
    {"MemoOut", "Пары скобок", ROLE_SYSTEM_TEXT, "1 - 3"},
    {"the box's text", "Стек пуст!", ROLE_SYSTEM_CLIENT, std::nullopt},
    {"the box's OK", "OK", ROLE_SYSTEM_CLIENT, std::nullopt},
};

TEST(Msaa, NamesAndRolesOfEveryControlAndOfTheBox) {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    {
        const HINSTANCE instance = GetModuleHandleW(nullptr);
        FormLayout layout;
        ASSERT_TRUE(LoadStoredLayout(instance, layout));
        TFormMain form;
        ASSERT_TRUE(form.Create(instance, layout, SW_SHOW));
        FormMain = &form;

        std::map<std::string, Heard> heard;
        heardOfBox = &heard;
        const HHOOK hook = SetWindowsHookExW(WH_CBT, &HearBoxes, nullptr, GetCurrentThreadId());
        SetText(form.Editread, u")");
        SendMessageW(form.ButtonOK, BM_CLICK, 0, 0); // returns once the box is closed
        UnhookWindowsHookEx(hook);
        heardOfBox = nullptr;

        SetText(form.Editread, u"(a)");
        SendMessageW(form.ButtonOK, BM_CLICK, 0, 0);
        heard["LabelMain"] = Hear(form.LabelMain);
        heard["Editread"] = Hear(form.Editread);
        heard["ButtonOK"] = Hear(form.ButtonOK);
        heard["MemoOut"] = Hear(form.MemoOut);
        FormMain = nullptr;

        for (const Expected& expected : Controls) {
            SCOPED_TRACE(expected.control);
            const auto found = heard.find(expected.control);
            ASSERT_NE(found, heard.end()) << "not heard at all";
            const Heard& got = found->second;
            EXPECT_EQ(got.name, expected.name);
            EXPECT_EQ(got.role, expected.role)
                << "heard as " << RoleText(got.role) << ", not " << RoleText(expected.role);
            if (expected.value) {
                EXPECT_EQ(got.value, *expected.value);
            }
        }
    }
    CoUninitialize();
}

} // namespace
