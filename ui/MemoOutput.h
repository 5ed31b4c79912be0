#pragma once

#include "BracketCheck.h"

#include <QString>

class QPlainTextEdit;

// Gathers the check's lines and puts them into the memo at once: before a
// message box opens, and when the check is over. Filling the memo a line at a
// time costs many times more. The cursor shows the program busy meanwhile.
class MemoOutput final : public BracketCheckOutput {
public:
    explicit MemoOutput(QPlainTextEdit& memo);
    ~MemoOutput();
    MemoOutput(const MemoOutput&) = delete;
    MemoOutput& operator=(const MemoOutput&) = delete;

    void ClearOutput() override;
    void AppendLine(std::u16string_view line) override;
    void ShowMessage(std::u16string_view message) override;

private:
    void Flush();
    void EndBusy();

    QPlainTextEdit& memo;
    QString lines;
    bool cleared = false;
    bool busy = true;
};
