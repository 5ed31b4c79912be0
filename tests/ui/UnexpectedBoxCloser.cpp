#include "UnexpectedBoxCloser.h"

#include "MessageBoxCatcher.h"

#include <QApplication>
#include <QMessageBox>

UnexpectedBoxCloser::UnexpectedBoxCloser() {
    connect(&timer, &QTimer::timeout, this, &UnexpectedBoxCloser::Poll);
    timer.start(10);
}

void UnexpectedBoxCloser::Poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible() || MessageBoxCatcher::Waiting()) {
        return;
    }
    closed << box->text();
    box->done(QMessageBox::Ok);
}
