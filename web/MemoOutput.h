#pragma once

#include "GatheringOutput.h"

#include <string>

// The check's output in the page's memo. A page cannot wait for the user
// inside a call, so a message is kept and shown once the check is over.
class MemoOutput final : public GatheringOutput {
public:
    MemoOutput() : GatheringOutput(u"\n") {}

    // Shows the message the check stopped with, if it did.
    void ShowKeptMessage();

private:
    void PutLines(const std::u16string& lines) override;
    void PutMessage(const std::u16string& message) override;

    std::u16string keptMessage;
};
