#include "MemoOutput.h"

#include "PlainMessageBox.h"

#include <QGuiApplication>
#include <QPlainTextEdit>

namespace {

QStringView View(const std::u16string_view text) {
    return {text.data(), static_cast<qsizetype>(text.size())};
}

} // namespace

MemoOutput::MemoOutput(QPlainTextEdit& memo) : memo(memo) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

MemoOutput::~MemoOutput() {
    Flush();
    EndBusy();
}

void MemoOutput::ClearOutput() {
    lines.clear();
    cleared = true;
}

void MemoOutput::AppendLine(const std::u16string_view line) {
    if (!lines.isEmpty()) {
        lines += QLatin1Char('\n');
    }
    lines += View(line);
}

void MemoOutput::ShowMessage(const std::u16string_view message) {
    Flush();
    EndBusy();
    ShowPlainMessage(View(message).toString());
}

void MemoOutput::Flush() {
    if (cleared) {
        memo.setPlainText(lines);
        cleared = false;
    }
}

void MemoOutput::EndBusy() {
    if (busy) {
        QGuiApplication::restoreOverrideCursor();
        busy = false;
    }
}
