#include "X11ModalFocus.h"

#include "X11Connection.h"

#include <QCoreApplication>
#include <QWidget>
#include <QWindow>

#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

X11ModalFocus::X11ModalFocus(const QWidget& modalBox, const QWidget& blockedWindow)
    : box(modalBox), blocked(blockedWindow) {
    if (X11Connection() != nullptr) {
        QCoreApplication::instance()->installNativeEventFilter(this);
        installed = true;
    }
}

X11ModalFocus::~X11ModalFocus() {
    if (installed) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
}

bool X11ModalFocus::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* const event = static_cast<const xcb_generic_event_t*>(message);
    const auto type = event->response_type & 0x7f;
    if (type == XCB_PROPERTY_NOTIFY) {
        // Qt marks the user's time on the blocked window just before it
        // moves the focus there, so this is no older than that move (where
        // the manager asks for a user-time window, Qt marks that one, unheard,
        // and a refused move leaves the focus to the manager, as before)
        lastServerTime = static_cast<const xcb_property_notify_event_t*>(message)->time;
        return false;
    }
    if (type != XCB_FOCUS_IN || lastServerTime == XCB_CURRENT_TIME) {
        return false;
    }
    const auto* const focusIn = static_cast<const xcb_focus_in_event_t*>(message);
    const QWindow* const blockedWindow = blocked.windowHandle();
    const QWindow* const boxWindow = box.windowHandle();
    // only the focus given to the blocked window itself, not a grab's end
    // nor the pointer's way through it
    if (blockedWindow == nullptr || boxWindow == nullptr ||
        focusIn->event != blockedWindow->winId() || focusIn->mode != XCB_NOTIFY_MODE_NORMAL ||
        focusIn->detail > XCB_NOTIFY_DETAIL_NONLINEAR_VIRTUAL ||
        focusIn->detail == XCB_NOTIFY_DETAIL_INFERIOR || !box.isVisible() || box.isMinimized()) {
        return false;
    }
    // the server refuses a time older than the focus's last move, so a
    // focus the manager moved later stays where it put it; a box not mapped
    // yet answers with an error, which is of no matter
    xcb_connection_t* const connection = X11Connection();
    const std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(
        xcb_request_check(connection,
                          xcb_set_input_focus_checked(connection, XCB_INPUT_FOCUS_PARENT,
                                                      static_cast<xcb_window_t>(boxWindow->winId()),
                                                      lastServerTime)),
        &std::free);
    return false; // Qt still hands its focus on to the box its own way
}
