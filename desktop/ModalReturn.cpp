#include "ModalReturn.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

ModalReturn::ModalReturn(QWidget& modalBox, const QWidget& blockedWindow)
    : box(modalBox), blocked(blockedWindow), x11Focus(modalBox, blockedWindow) {
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &ModalReturn::FocusMoved);
}

void ModalReturn::FocusMoved(const QWindow* focused) const {
    if (focused == nullptr || focused != blocked.windowHandle() || !box.isVisible()) {
        return;
    }
    // X11 maps a minimised box again; Wayland has no request to, and the
    // compositor restores a minimised window it activates. The activation
    // asks for the box on behalf of the window now active, which KWin honours.
    box.setWindowState(box.windowState() & ~Qt::WindowMinimized);
    box.raise();
    box.activateWindow();
}
