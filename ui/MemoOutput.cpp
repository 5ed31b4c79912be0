/*
 * Puts a check's lines into a text widget and its messages into boxes, holding a wait cursor from
 * construction until the first message or destruction.
 */
#include "MemoOutput.h"

#include "PlainMessageBox.h"

#include <QGuiApplication>
#include <QPlainTextEdit>

namespace {

QString ToQString(const std::u16string& text) {
    return QStringView(text.data(), static_cast<qsizetype>(text.size())).toString();
}

} // namespace

MemoOutput::MemoOutput(QPlainTextEdit& memo) : GatheringOutput(u"\n"), memo(memo) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

MemoOutput::~MemoOutput() {
    EndBusy();
}

void MemoOutput::PutLines(const std::u16string& lines) {
    memo.setPlainText(ToQString(lines));
}

void MemoOutput::PutMessage(const std::u16string& message) {
    EndBusy();
    ShowPlainMessage(ToQString(message), *memo.window());
}

void MemoOutput::EndBusy() {
    // Override cursors stack, so the one set is restored exactly once.
    if (busy) {
        QGuiApplication::restoreOverrideCursor();
        busy = false;
    }
}
