#include "GnomeDisplayScaling.h"

#include <gtest/gtest.h>

#include <gio/gio.h>
#include <ostream>
#include <string>
#include <string_view>

namespace {

struct ScalingCase {
    std::string_view name;
    std::string state; // GetCurrentState's answer, in GVariant's text format
    bool stretched;
};

std::ostream& operator<<(std::ostream& out, const ScalingCase& scalingCase) {
    return out << scalingCase.name;
}

// mutter's answer with its logical monitors laid out as the mode says
std::string State(const std::string& logicalMonitors, const std::string& properties) {
    return "(uint32 1, [(('Virtual-1', 'MetaProducts Inc.', 'MetaMonitor', '0x123456'), "
           "[('2560x1600@60', 2560, 1600, 60.0, 1.5, [1.0, 1.25, 1.5], {'is-current': <true>})], "
           "@a{sv} {})], [" +
           logicalMonitors + "], " + properties + ")";
}

std::string Monitor(const std::string& scale) {
    return "(0, 0, " + scale + ", uint32 0, true, [('Virtual-1', '', '', '')], @a{sv} {})";
}

const std::string logicalMode = "{'layout-mode': <uint32 1>}";

const ScalingCase scalingCases[]{
    {"LogicalAtOneAndAHalf", State(Monitor("1.5"), logicalMode), true},
    {"LogicalAtTwo", State(Monitor("2.0"), logicalMode), true},
    {"LogicalAtOne", State(Monitor("1.0"), logicalMode), false},
    {"OneOfTwoMonitorsScaled", State(Monitor("1.0") + ", " + Monitor("1.25"), logicalMode), true},
    {"PhysicalAtTwo", State(Monitor("2.0"), "{'layout-mode': <uint32 2>}"), false},
    {"NoLayoutMode", State(Monitor("2.0"), "@a{sv} {}"), false},
    {"LayoutModeOfAnotherType", State(Monitor("2.0"), "{'layout-mode': <'logical'>}"), false},
    {"AnswerOfAnotherShape", "(uint32 1, 'logical')", false},
};

class GnomeDisplayScalingCases : public testing::TestWithParam<ScalingCase> {};

TEST_P(GnomeDisplayScalingCases, StretchedOnlyWithLogicalLayoutAtAScaleOtherThanOne) {
    GError* error = nullptr;
    GVariant* const state =
        g_variant_parse(nullptr, GetParam().state.c_str(), nullptr, nullptr, &error);
    ASSERT_NE(state, nullptr) << (error != nullptr ? error->message : "");
    g_variant_ref_sink(state);
    EXPECT_EQ(StretchesX11Clients(state), GetParam().stretched);
    g_variant_unref(state);
}

INSTANTIATE_TEST_SUITE_P(States, GnomeDisplayScalingCases, testing::ValuesIn(scalingCases),
                         [](const testing::TestParamInfo<ScalingCase>& test) {
                             return std::string(test.param.name);
                         });

TEST(GnomeDisplayScaling, NoAnswerIsNoStretching) {
    EXPECT_FALSE(StretchesX11Clients(nullptr));
}

} // namespace
