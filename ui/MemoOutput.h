#pragma once

#include "GatheringOutput.h"

class QPlainTextEdit;

// The check's output in the memo, with its messages in boxes; the cursor
// shows the program busy while the check runs.
class MemoOutput final : public GatheringOutput {
public:
    explicit MemoOutput(QPlainTextEdit& shownIn);
    ~MemoOutput();
    MemoOutput(const MemoOutput&) = delete;
    MemoOutput& operator=(const MemoOutput&) = delete;

private:
    void PutLines(const std::u16string& gathered) override;
    void PutMessage(const std::u16string& message) override;
    void EndBusy();

    QPlainTextEdit& memo;
    bool busy = true;
};
