#include "AccessibleName.h"

#include <commctrl.h>

#include <new>
#include <oleacc.h>
#include <string>
#include <utility>

// The name is set by answering WM_GETOBJECT with the system's own accessible
// object of the control, wrapped so that only its name differs: a way as old
// as MSAA, the same on Windows and under Wine. Windows' Dynamic Annotation
// (IAccPropServices::SetHwndPropStr) would need no wrapper, but Wine only
// stubs it; tried first with this as the fallback, the way Windows users would
// take could never be tested here, so this one way serves both.

namespace {

// The system's IAccessible of a control, with the name given for the control
// itself; its children and every other property are the system's.
class NamedAccessible final : public IAccessible {
public:
    NamedAccessible(IAccessible* systemAccessible, std::wstring ownName)
        : system(systemAccessible), name(std::move(ownName)) {}
    NamedAccessible(const NamedAccessible&) = delete;
    NamedAccessible& operator=(const NamedAccessible&) = delete;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IDispatch) ||
            IsEqualIID(id, IID_IAccessible)) {
            *object = static_cast<IAccessible*>(this);
        } else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&references); }
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG left = InterlockedDecrement(&references);
        if (left == 0) {
            delete this;
        }
        return static_cast<ULONG>(left);
    }

    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        return system->GetTypeInfoCount(count);
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
        return system->GetTypeInfo(index, locale, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID id, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override {
        return system->GetIDsOfNames(id, names, count, locale, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID id, LCID locale, WORD flags,
                                     DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* exception,
                                     UINT* argumentError) override {
        return system->Invoke(member, id, locale, flags, parameters, result, exception,
                              argumentError);
    }

    // IAccessible: the name is ours, the rest the system's
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* result) override {
        if (result == nullptr) {
            return E_INVALIDARG;
        }
        if (child.vt != VT_I4 || child.lVal != CHILDID_SELF) {
            return system->get_accName(child, result);
        }
        *result = SysAllocStringLen(name.data(), static_cast<UINT>(name.size()));
        return *result != nullptr ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        return system->get_accParent(parent);
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
        return system->get_accChildCount(count);
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** result) override {
        return system->get_accChild(child, result);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        return system->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
        return system->get_accDescription(child, description);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        return system->get_accRole(child, role);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        return system->get_accState(child, state);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
        return system->get_accHelp(child, help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
        return system->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
        return system->get_accKeyboardShortcut(child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
        return system->get_accFocus(focus);
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
        return system->get_accSelection(selection);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        return system->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override {
        return system->accSelect(flags, child);
    }
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                          VARIANT child) override {
        return system->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
        return system->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long left, long top, VARIANT* child) override {
        return system->accHitTest(left, top, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        return system->accDoDefaultAction(child);
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR value) override {
        return system->put_accName(child, value);
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
        return system->put_accValue(child, value);
    }

private:
    ~NamedAccessible() { system->Release(); }

    IAccessible* const system;
    const std::wstring name; // a copy: a screen reader may hold the object past the control
    LONG references = 1;
};

constexpr UINT_PTR NameSubclass = 2;

// WM_GETOBJECT's answer for the control's client object: the system's,
// named; 0 or an error where it cannot be made.
LRESULT Answer(const HWND control, const WPARAM wParam, const std::wstring& name) {
    IAccessible* system = nullptr;
    if (FAILED(CreateStdAccessibleObject(control, OBJID_CLIENT, IID_IAccessible,
                                         reinterpret_cast<void**>(&system)))) {
        return 0;
    }
    NamedAccessible* named = nullptr;
    try {
        named = new NamedAccessible(system, name);
    } catch (const std::bad_alloc&) {
        system->Release();
        return 0;
    }
    const LRESULT answer =
        LresultFromObject(IID_IAccessible, wParam, static_cast<IAccessible*>(named));
    named->Release();
    return answer;
}

LRESULT CALLBACK NamedProc(const HWND control, const UINT message, const WPARAM wParam,
                           const LPARAM lParam, UINT_PTR, const DWORD_PTR data) {
    const auto* name = reinterpret_cast<const std::wstring*>(data);
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(control, &NamedProc, NameSubclass);
        delete name;
        return DefSubclassProc(control, message, wParam, lParam);
    }
    if (message == WM_GETOBJECT && static_cast<LONG>(lParam) == OBJID_CLIENT) {
        if (const LRESULT answer = Answer(control, wParam, *name); answer > 0) {
            return answer;
        }
        // else as the system would have it, rather than not there at all
    }
    return DefSubclassProc(control, message, wParam, lParam);
}

} // namespace

bool NameForScreenReaders(const HWND control, const std::wstring_view name) {
    auto* kept = new std::wstring(name);
    if (!SetWindowSubclass(control, &NamedProc, NameSubclass, reinterpret_cast<DWORD_PTR>(kept))) {
        delete kept;
        return false;
    }
    return true;
}
