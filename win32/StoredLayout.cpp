/*
 * Reads the layout from a UTF-8 resource into a FormLayout, one record a line with fields parted
 * by tabs. A first field of "tab" or "buddy" marks the tab order or a label's control; other lines
 * are objects, and one of them must be the window. The numbers stay as stored until ScaledTo makes
 * a scaled copy.
 */
#include "StoredLayout.h"

#include "Dpi.h"

#include <charconv>

namespace {

// The first call measures, the second fills the string. Empty input returns early because
// MultiByteToWideChar rejects a length of 0; invalid UTF-8 measures as 0 and comes out as an empty
// string.
std::wstring Widen(const std::string_view utf8) {
    if (utf8.empty()) {
        return {};
    }
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                           static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                        wide.data(), length);
    return wide;
}

// The parts are views into text and last only as long as it does. Empty fields are kept, and there
// is at least one part even for empty text, so fields[0] can be read without a check.
std::vector<std::string_view> Split(std::string_view text, const char separator) {
    std::vector<std::string_view> parts;
    for (std::size_t end; (end = text.find(separator)) != std::string_view::npos;) {
        parts.push_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    parts.push_back(text);
    return parts;
}

// An empty field counts as 0. Otherwise the whole field must be a number that fits an int: "-12"
// passes, "12px" and " 12" do not.
bool Number(const std::string_view field, int& value) {
    if (field.empty()) {
        value = 0;
        return true;
    }
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    return error == std::errc() && end == field.data() + field.size();
}

// Field order is kind, name, left, top, width, height, font family, font height, text, accessible
// name. Empty ones at the end still need their tabs, so a line has nine.
bool ParseObject(const std::vector<std::string_view>& fields, ObjectLayout& object) {
    if (fields.size() != 10) {
        return false;
    }
    object.kind = Widen(fields[0]);
    object.name = Widen(fields[1]);
    object.fontFamily = Widen(fields[6]);
    object.text = Widen(fields[8]);
    object.accessibleName = Widen(fields[9]);
    return Number(fields[2], object.left) && Number(fields[3], object.top) &&
           Number(fields[4], object.width) && Number(fields[5], object.height) &&
           Number(fields[7], object.fontPixels);
}

} // namespace

// Works on a copy, so the stored values can be scaled again for another DPI without adding up
// rounding.
ObjectLayout ObjectLayout::ScaledTo(const UINT dpi) const {
    ObjectLayout scaled = *this;
    scaled.left = ScaleForDpi(left, dpi);
    scaled.top = ScaleForDpi(top, dpi);
    scaled.width = ScaleForDpi(width, dpi);
    scaled.height = ScaleForDpi(height, dpi);
    scaled.fontPixels = ScaleForDpi(fontPixels, dpi);
    return scaled;
}

bool ParseLayout(const std::string_view utf8, FormLayout& layout) {
    // Clears what the caller passed in; after a failure it holds the records read up to the bad
    // line.
    layout = {};
    bool haveWindow = false;
    for (const std::string_view line : Split(utf8, '\n')) {
        // Also covers the empty part that Split returns after a final line break.
        if (line.empty()) {
            continue;
        }
        const std::vector<std::string_view> fields = Split(line, '\t');
        if (fields[0] == "tab") {
            for (std::size_t i = 1; i < fields.size(); ++i) {
                layout.tabOrder.push_back(Widen(fields[i]));
            }
            continue;
        }
        if (fields[0] == "buddy") {
            if (fields.size() != 3) {
                return false;
            }
            layout.buddies.push_back({Widen(fields[1]), Widen(fields[2])});
            continue;
        }
        ObjectLayout object;
        if (!ParseObject(fields, object)) {
            return false;
        }
        // A later window line replaces an earlier one.
        if (object.kind == L"window") {
            layout.window = std::move(object);
            haveWindow = true;
        } else {
            layout.controls.push_back(std::move(object));
        }
    }
    return haveWindow;
}

bool LoadStoredLayout(const HINSTANCE instance, FormLayout& layout) {
    HRSRC found = FindResourceW(instance, L"TFORMMAIN", MAKEINTRESOURCEW(10)); // RT_RCDATA
    HGLOBAL loaded = found != nullptr ? LoadResource(instance, found) : nullptr;
    const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (bytes == nullptr) {
        return false;
    }
    // The resource's size gives the length, as no ending zero is relied on. The bytes stay in
    // memory with the module, and parsing copies the texts out.
    return ParseLayout({static_cast<const char*>(bytes), SizeofResource(instance, found)}, layout);
}
