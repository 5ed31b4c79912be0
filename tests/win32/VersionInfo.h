/*
 * Loads a file's version resource into memory once, answers lookups from that copy, and compares
 * the results with an expected version. String lookups first read the translation entry, because
 * its language and code page form part of their path; the numeric versions come from the root
 * block instead. Lookups that find nothing return an empty or "(none)" text, so a missing field
 * shows up as a failed comparison.
 */
#pragma once

// A program's version resource read as Explorer reads it: the string table
// named by its first \VarFileInfo\Translation entry, and the fixed fields.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

class VersionInfo {
public:
    explicit VersionInfo(const std::wstring& path) {
        // A size of 0 means that no version resource could be read; data then stays empty and
        // loaded false.
        const DWORD size = GetFileVersionInfoSizeW(path.c_str(), nullptr);
        data.resize(size);
        loaded = size != 0 && GetFileVersionInfoW(path.c_str(), 0, size, data.data());
    }

    bool Loaded() const { return loaded; }

    // The string table's key, as "041904B0": language and code page.
    std::wstring Translation() const {
        struct LanguageAndCodePage {
            WORD language;
            WORD codePage;
        }* translation = nullptr;
        UINT length = 0;
        // The pointer received leads into data, so there is nothing to free. The length is in
        // bytes and must cover at least one language and code page pair; only the first is used.
        if (!VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation",
                            reinterpret_cast<void**>(&translation), &length) ||
            length < sizeof *translation) {
            return L"";
        }
        // Eight hexadecimal digits and the terminating null.
        wchar_t key[9] = {};
        swprintf(key, 9, L"%04X%04X", translation->language, translation->codePage);
        return key;
    }

    std::wstring String(const wchar_t* name) const {
        void* text = nullptr;
        UINT length = 0;
        const std::wstring key = L"\\StringFileInfo\\" + Translation() + L"\\" + name;
        if (!VerQueryValueW(data.data(), key.c_str(), &text, &length) || length == 0) {
            return L"(none)";
        }
        return static_cast<const wchar_t*>(text);
    }

    // FILEVERSION and PRODUCTVERSION as "major.minor.patch.build".
    std::wstring FixedFileVersion() const {
        const VS_FIXEDFILEINFO* fixed = Fixed();
        return fixed ? Dotted(fixed->dwFileVersionMS, fixed->dwFileVersionLS) : L"(none)";
    }
    std::wstring FixedProductVersion() const {
        const VS_FIXEDFILEINFO* fixed = Fixed();
        return fixed ? Dotted(fixed->dwProductVersionMS, fixed->dwProductVersionLS) : L"(none)";
    }

private:
    // The result points into data and is valid only as long as this object; nullptr if the root
    // block is missing or too short.
    const VS_FIXEDFILEINFO* Fixed() const {
        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT length = 0;
        if (!VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) ||
            length < sizeof *fixed) {
            return nullptr;
        }
        return fixed;
    }
    static std::wstring Dotted(const DWORD high, const DWORD low) {
        return std::to_wstring(HIWORD(high)) + L"." + std::to_wstring(LOWORD(high)) + L"." +
               std::to_wstring(HIWORD(low)) + L"." + std::to_wstring(LOWORD(low));
    }

    std::vector<char> data;
    bool loaded = false;
};

// Fails unless the program at path carries version (MAJOR.MINOR.PATCH) and
// the program's names, in every field Windows shows them from.
inline void ExpectProgramVersion(const std::wstring& path, const std::wstring& version) {
    const VersionInfo info(path);
    // A failed ASSERT returns from this function only; the caller's test goes on.
    ASSERT_TRUE(info.Loaded());
    EXPECT_EQ(info.Translation(), L"041904B0"); // Russian, UTF-16
    EXPECT_EQ(info.String(L"FileVersion"), version);
    EXPECT_EQ(info.String(L"ProductVersion"), version);
    EXPECT_EQ(info.String(L"ProductName"), L"bracketpairs");
    EXPECT_EQ(info.String(L"FileDescription"), L"Стек");
    EXPECT_EQ(info.String(L"OriginalFilename"), L"bracketpairs.exe");
    // Searching backwards from position 0 can match only at the start, so this checks the prefix
    // and leaves the rest open.
    EXPECT_EQ(info.String(L"LegalCopyright").rfind(L"Copyright ", 0), 0u);
    EXPECT_EQ(info.FixedFileVersion(), version + L".0");
    EXPECT_EQ(info.FixedProductVersion(), version + L".0");
}
