#pragma once

#include "SharpFont.h"
#include "StoredLayout.h"

#include <windows.h>

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// The fonts of one layout pass, owned until the next pass replaces them; each
// family's installed faces are looked up once a pass.
class FontSet final {
public:
    // A sharp font for the object's family at its (already scaled) height.
    HFONT Make(const ObjectLayout& object);
    // The first font made, or nullptr.
    HFONT First() const { return fonts.empty() ? nullptr : fonts.front().get(); }

private:
    struct FontDeleter {
        void operator()(HFONT font) const { DeleteObject(font); }
    };
    using OwnedFont = std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter>;

    std::vector<OwnedFont> fonts;
    std::vector<std::pair<std::wstring, InstalledFaces>> families;
};
