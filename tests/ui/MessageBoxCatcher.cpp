#include "MessageBoxCatcher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

MessageBoxCatcher::MessageBoxCatcher(std::function<void()> whileOpen)
    : whileOpen(std::move(whileOpen)) {
    connect(&timer, &QTimer::timeout, this, &MessageBoxCatcher::Poll);
    timer.start(10);
    ++alive;
}

MessageBoxCatcher::~MessageBoxCatcher() {
    --alive;
}

void MessageBoxCatcher::Poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) {
        return;
    }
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
