#include "Utf8CharacterType.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <langinfo.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

// the locale the process starts with, and the character type it should have
// after; made is what of a user's locales the system has, made for the test
// from the sources of Debian's locales package, which the system's C library
// finds through LOCPATH (the C ones it has built in)
struct LocaleCase {
    const char* name;
    const char* locale;
    const char* characterType;
    std::vector<const char*> made;
};

std::ostream& operator<<(std::ostream& out, const LocaleCase& localeCase) {
    return out << localeCase.locale;
}

class Utf8CharacterType : public testing::TestWithParam<LocaleCase> {
protected:
    void SetUp() override {
        if (!GetParam().made.empty()) {
            MakeLocales(GetParam().made);
        }
        const char* set = std::setlocale(LC_ALL, GetParam().locale);
        ASSERT_NE(set, nullptr);
        before = set; // glibc names POSIX C
    }
    void TearDown() override {
        std::setlocale(LC_ALL, "C");
        unsetenv("LOCPATH");
        if (!folder.empty()) {
            std::filesystem::remove_all(folder);
        }
    }

    // each of names (language.charmap) in a folder of its own, for this case alone
    void MakeLocales(const std::vector<const char*>& names) {
        folder = std::filesystem::path(testing::TempDir()) /
                 (std::string("utf8charactertype-") + GetParam().name);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        for (const std::string name : names) {
            const std::string language = name.substr(0, name.find('.'));
            const std::string charmap = name.substr(name.find('.') + 1);
            const std::string command = "localedef -c -i " + language + " -f " + charmap + " " +
                                        (folder / name).string() + " >/dev/null 2>&1";
            if (std::system(command.c_str()) != 0) {
                GTEST_SKIP() << "no sources to make " << name << " from (Debian's locales)";
            }
        }
        setenv("LOCPATH", folder.c_str(), 1);
    }

    std::string before;
    std::filesystem::path folder;
};

TEST_P(Utf8CharacterType, BecomesUtf8AndLeavesTheRestOfTheLocale) {
    EXPECT_EQ(UseUtf8CharacterType(), GetParam().characterType);
    EXPECT_STREQ(nl_langinfo(CODESET), "UTF-8");
    EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), GetParam().characterType);
    // messages, numbers and sorting stay the user's
    EXPECT_STREQ(std::setlocale(LC_MESSAGES, nullptr), before.c_str());
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), before.c_str());
    EXPECT_STREQ(std::setlocale(LC_COLLATE, nullptr), before.c_str());
}

// what a machine without LANG has, and one that already speaks UTF-8
INSTANTIATE_TEST_SUITE_P(
    Locales, Utf8CharacterType,
    testing::Values(
        LocaleCase{"NoLang", "C", "C.UTF-8", {}}, LocaleCase{"Posix", "POSIX", "C.UTF-8", {}},
        LocaleCase{"AlreadyUtf8", "C.UTF-8", "C.UTF-8", {}},
        // the user's language, in UTF-8 where it has it
        LocaleCase{
            "KeepsTheLanguage", "ru_RU.KOI8-R", "ru_RU.UTF-8", {"ru_RU.KOI8-R", "ru_RU.UTF-8"}},
        LocaleCase{"LanguageWithoutUtf8", "ru_RU.KOI8-R", "C.UTF-8", {"ru_RU.KOI8-R"}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
