// The version resource's template, built into this test at a version whose
// three numbers all differ, so that no field can stand in for another.
#include "TestSettings.h"
#include "VersionInfo.h"
#include "WindowText.h"

#include <gtest/gtest.h>

namespace {

TEST(VersionResource, EveryFieldCarriesItsOwnNumber) {
    const std::u16string self = ExecutablePath();
    ExpectProgramVersion(std::wstring(self.begin(), self.end()), Setting(L"EXPECTED_VERSION", L""));
}

} // namespace
