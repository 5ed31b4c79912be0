#include "Utf8CharacterType.h"

#include <gtest/gtest.h>

#include <clocale>
#include <langinfo.h>
#include <ostream>
#include <string>

namespace {

// the locale the process starts with, and the character type it should have after
struct LocaleCase {
    const char* name;
    const char* locale;
    const char* characterType;
};

std::ostream& operator<<(std::ostream& out, const LocaleCase& localeCase) {
    return out << localeCase.locale;
}

class Utf8CharacterType : public testing::TestWithParam<LocaleCase> {
protected:
    void SetUp() override {
        const char* set = std::setlocale(LC_ALL, GetParam().locale);
        ASSERT_NE(set, nullptr);
        before = set; // glibc names POSIX C
    }
    void TearDown() override { std::setlocale(LC_ALL, "C"); }
    std::string before;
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
INSTANTIATE_TEST_SUITE_P(Locales, Utf8CharacterType,
                         testing::Values(LocaleCase{"NoLang", "C", "C.UTF-8"},
                                         LocaleCase{"Posix", "POSIX", "C.UTF-8"},
                                         LocaleCase{"AlreadyUtf8", "C.UTF-8", "C.UTF-8"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
