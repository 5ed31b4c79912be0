#include "Utf8CharacterType.h"

#include <clocale>
#include <langinfo.h>
#include <string_view>

namespace {

bool IsUtf8(std::string_view codeset) {
    return codeset == "UTF-8" || codeset == "utf8";
}

std::string CharacterType() {
    const char* name = std::setlocale(LC_CTYPE, nullptr);
    return name != nullptr ? name : "";
}

} // namespace

std::string UseUtf8CharacterType() {
    if (IsUtf8(nl_langinfo(CODESET))) {
        return CharacterType();
    }
    // the language without its codeset and variant: ru_RU.KOI8-R, de_DE@euro
    const std::string current = CharacterType();
    const std::string language = current.substr(0, current.find_first_of(".@"));
    for (const std::string& candidate : {language + ".UTF-8", std::string("C.UTF-8")}) {
        if (std::setlocale(LC_CTYPE, candidate.c_str()) != nullptr &&
            IsUtf8(nl_langinfo(CODESET))) {
            return CharacterType();
        }
    }
    std::setlocale(LC_CTYPE, current.c_str());
    return {};
}
