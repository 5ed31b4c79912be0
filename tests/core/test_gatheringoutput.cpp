/*
 * Runs the real bracket check into a fake window built on GatheringOutput and compares the order
 * of what reaches its two Put methods. Each run has its own stack and fake, so the cases share
 * nothing.
 */
#include "BracketCheck.h"
#include "GatheringOutput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Notes what would reach the window, in order.
class WindowFake final : public GatheringOutput {
public:
    WindowFake() : GatheringOutput(u"|") {}
    std::vector<std::u16string> putOut;

private:
    void PutLines(const std::u16string& gathered) override {
        putOut.push_back(u"lines " + gathered);
    }
    void PutMessage(const std::u16string& message) override {
        putOut.push_back(u"message " + message);
    }
};

std::vector<std::u16string> WhatReachesTheWindow(const std::u16string& text) {
    TIntStack stack{};
    bool scanOk = false;
    WindowFake window;
    CheckBrackets(text, stack, scanOk, window);
    window.Finish();
    window.Finish(); // a second Finish puts out nothing more
    return window.putOut;
}

TEST(GatheringOutput, PutsAllLinesOutAtOnceWhenTheCheckIsOver) {
    // Pairs are reported as they close, at 3, 5 and 6, so the outer pair comes last.
    EXPECT_EQ(WhatReachesTheWindow(u"(()())"),
              std::vector<std::u16string>{u"lines 2 - 3|4 - 5|1 - 6"});
}

TEST(GatheringOutput, PutsTheLinesOutBeforeTheMessageAndNothingAfter) {
    // The bracket at 3 finds the stack empty and ends the check, so the one at 4 is not reached.
    EXPECT_EQ(WhatReachesTheWindow(u"())("),
              (std::vector<std::u16string>{u"lines 1 - 2", u"message Стек пуст!"}));
}

TEST(GatheringOutput, ClearsTheWindowWhenThereAreNoLines) {
    // Without pairs one empty put is still expected, ahead of any message.
    EXPECT_EQ(WhatReachesTheWindow(u""), std::vector<std::u16string>{u"lines "});
    EXPECT_EQ(WhatReachesTheWindow(u")"),
              (std::vector<std::u16string>{u"lines ", u"message Стек пуст!"}));
}

} // namespace
