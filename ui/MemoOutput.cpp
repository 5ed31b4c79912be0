/*
 * Shows the check's lines in a memo and its messages in boxes, under a wait cursor held from
 * construction to the first message or destruction.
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

MemoOutput::MemoOutput(QPlainTextEdit& shownIn) : GatheringOutput(u"\n"), memo(shownIn) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

MemoOutput::~MemoOutput() {
    EndBusy();
}

void MemoOutput::PutLines(const std::u16string& gathered) {
    memo.setPlainText(ToQString(gathered));
}

void MemoOutput::PutMessage(const std::u16string& message) {
    EndBusy();
    ShowPlainMessage(ToQString(message), *memo.window());
}

void MemoOutput::EndBusy() {
    // Qt stacks override cursors: the destructor, running after PutMessage, must not pop a second
    // one.
    if (busy) {
        QGuiApplication::restoreOverrideCursor();
        busy = false;
    }
}
