#pragma once

#include <windows.h>

#include <objbase.h>

// This thread as a COM apartment for as long as the object lives: what the
// window hands a screen reader (AccessibleName.h) reaches the reader's
// process by COM marshalling, and COM asks a thread to enter one before it
// calls COM (Wine answers even without).
struct ComApartment {
    const bool entered = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    ComApartment() = default;
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    ~ComApartment() {
        if (entered) {
            CoUninitialize();
        }
    }
};
