#pragma once

#include <windows.h>

#include <string>
#include <vector>

// What the system holds of one font family.
struct InstalledFaces {
    bool outline = false;           // a TrueType or vector face, sharp at any height
    std::vector<int> rasterHeights; // character heights of its bitmap faces, in pixels
};

InstalledFaces FacesOf(const std::wstring& family);

// The face to ask for so that text of that character height is drawn sharp.
// A bitmap-only family with no face of that height would be stretched; its
// TrueType twin, where it has one, takes its place.
std::wstring SharpFace(const std::wstring& family, int pixels, const InstalledFaces& installed);

// A regular font of that character height (without internal leading), in
// the face SharpFace picks from what is installed of the family.
HFONT CreateSharpFont(const std::wstring& family, int pixels, const InstalledFaces& installed);
