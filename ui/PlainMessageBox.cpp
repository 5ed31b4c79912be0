#include "PlainMessageBox.h"

#include <QGuiApplication>
#include <QMessageBox>

void ShowPlainMessage(const QString& text) {
    // No parent, so the box centres on the screen rather than on the window.
    QMessageBox box(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(), text,
                    QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}
