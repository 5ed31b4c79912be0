/*
 * A timer looks for a visible modal message box every 10 ms, so notes and clicks are made from
 * inside the box's own event loop while the code that opened it is blocked.
 */
#include "MessageBoxCatcher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

MessageBoxCatcher::MessageBoxCatcher(std::function<void()> onOpen) : whileOpen(std::move(onOpen)) {
    connect(&timer, &QTimer::timeout, this, &MessageBoxCatcher::Poll);
    timer.start(10);
    ++alive;
}

MessageBoxCatcher::~MessageBoxCatcher() {
    --alive;
}

QMessageBox* MessageBoxCatcher::OpenBox() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    return box != nullptr && box->isVisible() ? box : nullptr;
}

void MessageBoxCatcher::Poll() {
    QMessageBox* box = OpenBox();
    if (box == nullptr) {
        return;
    }
    // Stopped until the box has been clicked: whileOpen may run events, and a second Poll would
    // note the same box again.
    timer.stop();
    seen.push_back({box->text(), box->windowTitle(), box->standardButtons(), box->icon(),
                    box->windowModality(), box->frameGeometry(),
                    QGuiApplication::overrideCursor() != nullptr});
    if (whileOpen) {
        whileOpen();
    }
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    timer.start(10);
}
