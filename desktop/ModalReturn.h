#pragma once

#include "X11ModalFocus.h"

#include <QObject>

class QWidget;
class QWindow;

// KWin offers Minimise on a modal box (it ignores the hints that ask for
// none), and on Wayland a click on the blocked window takes the keyboard from
// the box; neither protocol gives the box back by itself, which leaves a
// window that takes no input and a box nobody can find. While this lives, the
// box comes back (shown, raised, active) whenever the window it blocks is
// activated: a click on it, the task switcher, Alt+Tab; on X11 the focus a
// click gives the blocked window goes on to the box.
class ModalReturn final : public QObject {
public:
    ModalReturn(QWidget& modalBox, const QWidget& blockedWindow);

private:
    void FocusMoved(const QWindow* focused) const;

    QWidget& box;
    const QWidget& blocked;
    const X11ModalFocus x11Focus;
};
