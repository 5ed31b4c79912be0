#pragma once

#include "BracketCheck.h"

#include <string>
#include <string_view>

// Gathers the lines of a check and puts them out at once, joined by
// lineBreak: before a message is shown, so that it stands over the lines
// already found, and at Finish. A window filled a line at a time costs many
// times more.
class GatheringOutput : public BracketCheckOutput {
public:
    void ClearOutput() final;
    void AppendLine(std::u16string_view line) final;
    void ShowMessage(std::u16string_view message) final;
    // Puts out what is gathered, if the check cleared the output.
    void Finish();

protected:
    explicit GatheringOutput(std::u16string_view joinedBy) : lineBreak(joinedBy) {}
    ~GatheringOutput() = default;

    virtual void PutLines(const std::u16string& gathered) = 0;
    // Returns when the user has closed the message.
    virtual void PutMessage(const std::u16string& message) = 0;

private:
    const std::u16string_view lineBreak;
    std::u16string lines;
    bool cleared = false;
};
