#pragma once

#include <windows.h>

#include <string>
#include <vector>

// What the system holds of one font family. A bitmap face draws only the
// characters of its one character set, and the program's texts are Russian:
// only Cyrillic bitmap faces can draw them.
struct InstalledFaces {
    bool outline = false;           // a TrueType or vector face, sharp at any height
    std::vector<int> rasterHeights; // character heights of its Cyrillic bitmap faces, in pixels
    bool otherRaster = false;       // bitmap faces in other character sets
};

InstalledFaces FacesOf(const std::wstring& family);

// The face to ask for so that text of that character height is drawn sharp
// and whole. A bitmap-only family with no Cyrillic face of that height would
// be stretched or lack the letters; its TrueType twin, where it has one, takes
// its place.
std::wstring SharpFace(const std::wstring& family, int pixels, const InstalledFaces& installed);

// A regular font of that character height (without internal leading), in
// the face SharpFace picks from what is installed of the family.
HFONT CreateSharpFont(const std::wstring& family, int pixels, const InstalledFaces& installed);
