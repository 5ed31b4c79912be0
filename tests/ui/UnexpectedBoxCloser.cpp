/*
 * A 10 ms timer asks MessageBoxCatcher for an open box and leaves it alone while any catcher is
 * alive.
 */
#include "UnexpectedBoxCloser.h"

#include "MessageBoxCatcher.h"

#include <QMessageBox>

UnexpectedBoxCloser::UnexpectedBoxCloser() {
    connect(&timer, &QTimer::timeout, this, &UnexpectedBoxCloser::Poll);
    timer.start(10);
}

void UnexpectedBoxCloser::Poll() {
    QMessageBox* box = MessageBoxCatcher::OpenBox();
    if (box == nullptr || MessageBoxCatcher::Waiting()) {
        return;
    }
    closed << box->text();
    box->done(QMessageBox::Ok);
}
