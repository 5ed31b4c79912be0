/*
 * Creates fonts and keeps them in the order made, which is what lets First return the first.
 */
#include "FontSet.h"

#include <algorithm>

HFONT FontSet::Make(const ObjectLayout& object) {
    auto known = std::ranges::find(families, object.fontFamily,
                                   &std::pair<std::wstring, InstalledFaces>::first);
    if (known == families.end()) {
        known = families.insert(families.end(), {object.fontFamily, FacesOf(object.fontFamily)});
    }
    // Growing the vector moves the owners, not the fonts, so handles given out earlier stay valid.
    return fonts.emplace_back(CreateSharpFont(object.fontFamily, object.fontPixels, known->second))
        .get();
}
