#include "SharpFont.h"

#include <algorithm>
#include <string_view>

namespace {

struct Twin {
    std::wstring_view bitmapFamily;
    std::wstring_view outlineFamily;
};

// Windows' own bitmap families and the TrueType faces drawn to match them.
constexpr Twin Twins[] = {{L"MS Sans Serif", L"Microsoft Sans Serif"}};

int CALLBACK NoteFace(const LOGFONTW* face, const TEXTMETRICW* metrics, const DWORD type,
                      const LPARAM data) {
    auto& installed = *reinterpret_cast<InstalledFaces*>(data);
    if ((type & RASTER_FONTTYPE) == 0) {
        installed.outline = true;
    } else if (face->lfCharSet == RUSSIAN_CHARSET) {
        // the character height, as the layout's heights are
        installed.rasterHeights.push_back(metrics->tmHeight - metrics->tmInternalLeading);
    } else {
        installed.otherRaster = true;
    }
    return 1;
}

} // namespace

InstalledFaces FacesOf(const std::wstring& family) {
    InstalledFaces installed;
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    family.copy(wanted.lfFaceName, LF_FACESIZE - 1);
    const HDC screen = GetDC(nullptr);
    // a bitmap family is listed once for each of its heights and character sets
    EnumFontFamiliesExW(screen, &wanted, &NoteFace, reinterpret_cast<LPARAM>(&installed), 0);
    ReleaseDC(nullptr, screen);
    return installed;
}

std::wstring SharpFace(const std::wstring& family, const int pixels,
                       const InstalledFaces& installed) {
    const bool bitmapOnly =
        !installed.outline && (!installed.rasterHeights.empty() || installed.otherRaster);
    const bool stretchedOrLacking =
        bitmapOnly &&
        std::ranges::find(installed.rasterHeights, pixels) == installed.rasterHeights.end();
    if (stretchedOrLacking) {
        for (const Twin& twin : Twins) {
            // family names are matched as Windows matches them, whatever the case
            if (CompareStringOrdinal(
                    family.data(), static_cast<int>(family.size()), twin.bitmapFamily.data(),
                    static_cast<int>(twin.bitmapFamily.size()), TRUE) == CSTR_EQUAL) {
                return std::wstring(twin.outlineFamily);
            }
        }
    }
    return family;
}

HFONT CreateSharpFont(const std::wstring& family, const int pixels,
                      const InstalledFaces& installed) {
    const std::wstring face = SharpFace(family, pixels, installed);
    // a negative height is the character height without internal leading
    return CreateFontW(-pixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_DONTCARE, face.c_str());
}
