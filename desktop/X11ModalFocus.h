#pragma once

#include <QAbstractNativeEventFilter>

#include <xcb/xproto.h>

class QWidget;

// A click on a window blocked by a modal box makes Qt's xcb move the input
// focus to that window itself, with the click's time, before it asks the
// manager to activate the box. KWin, which redirected the click to the box
// already and still expects the box to take the focus, sees the blocked
// window take it, makes that one active, and drops the box's request as
// one it has already granted: the box stays open without the keyboard. So,
// as that focus arrives, the focus goes straight on to the box, with the same
// time or later: a move between two windows of this program, which one
// holding the focus may make.
class X11ModalFocus final : public QAbstractNativeEventFilter {
public:
    X11ModalFocus(const QWidget& box, const QWidget& blocked);
    ~X11ModalFocus() override;
    X11ModalFocus(const X11ModalFocus&) = delete;
    X11ModalFocus& operator=(const X11ModalFocus&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    const QWidget& box;
    const QWidget& blocked;
    bool installed = false;
    // the latest server time this program has heard of, as Qt keeps its own
    xcb_timestamp_t lastServerTime = 0;
};
