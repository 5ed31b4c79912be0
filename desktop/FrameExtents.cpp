#include "FrameExtents.h"

#include "X11Connection.h"

#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <thread>
#include <xcb/xcb.h>

namespace {

// Managers answer at once; a loaded machine may keep one busy for a while,
// and a window placed with a wrong frame is off by its title bar's height.
constexpr std::chrono::milliseconds AnswerWait{1000};
// an idle manager answers within a millisecond or two: looked for soon, then
// less and less often
constexpr std::chrono::microseconds FirstPollInterval{100};
constexpr std::chrono::microseconds LongestPollInterval{2000};

template <typename Reply>
using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
ReplyPointer<Reply> Owned(Reply* reply) {
    return ReplyPointer<Reply>(reply, &std::free);
}

xcb_window_t RootOf(xcb_connection_t* connection, const xcb_window_t window) {
    const auto reply =
        Owned(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
    return reply ? reply->root : xcb_window_t{XCB_WINDOW_NONE};
}

// How many of X's pixels each of the manager's stands for, read on the root.
qreal ManagerPixelRatioOn(xcb_connection_t* connection, const xcb_window_t root) {
    const xcb_atom_t geometry = InternAtom(*connection, "_NET_DESKTOP_GEOMETRY");
    // both asked before either answer is read: one round trip
    const xcb_get_geometry_cookie_t screenAsked = xcb_get_geometry(connection, root);
    const xcb_get_property_cookie_t desktopAsked =
        xcb_get_property(connection, 0, root, geometry, XCB_ATOM_CARDINAL, 0, 2);
    const auto screen = Owned(xcb_get_geometry_reply(connection, screenAsked, nullptr));
    const auto desktop = Owned(xcb_get_property_reply(connection, desktopAsked, nullptr));
    if (!screen || !desktop || desktop->format != 32 ||
        xcb_get_property_value_length(desktop.get()) != 8) {
        return 1.0;
    }
    const auto* size = static_cast<const std::uint32_t*>(xcb_get_property_value(desktop.get()));
    return ManagerPixelRatio({screen->width, screen->height},
                             {static_cast<int>(size[0]), static_cast<int>(size[1])});
}

// The extents in Qt's pixels at the window's ratio.
QMargins InQtPixels(const QMargins extents, xcb_connection_t* connection, const xcb_window_t root,
                    const QWidget& window) {
    return FrameInLogicalPixels(extents,
                                window.devicePixelRatioF() / ManagerPixelRatioOn(connection, root));
}

// Whether the running manager lists the atom in _NET_SUPPORTED.
bool ManagerSupports(xcb_connection_t* connection, const xcb_window_t root,
                     const xcb_atom_t wanted) {
    const xcb_atom_t supported = InternAtom(*connection, "_NET_SUPPORTED");
    const auto reply = Owned(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, supported, XCB_ATOM_ATOM, 0, 1024),
        nullptr));
    if (!reply || reply->format != 32) {
        return false;
    }
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    return std::find(atoms, atoms + count, wanted) != atoms + count;
}

// _NET_FRAME_EXTENTS as set on the window: left, right, top, bottom.
std::optional<QMargins> FrameExtents(xcb_connection_t* connection, const xcb_window_t window,
                                     const xcb_atom_t extents) {
    const auto reply = Owned(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, extents, XCB_ATOM_CARDINAL, 0, 4),
        nullptr));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 16) {
        return std::nullopt;
    }
    const auto* value = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return QMargins(static_cast<int>(value[0]), static_cast<int>(value[2]),
                    static_cast<int>(value[1]), static_cast<int>(value[3]));
}

} // namespace

qreal ManagerPixelRatio(const QSize screen, const QSize desktop) {
    if (screen.isEmpty() || desktop.isEmpty() || desktop.width() >= screen.width() ||
        desktop.height() >= screen.height()) {
        return 1.0;
    }
    const qreal across = qreal(screen.width()) / desktop.width();
    const qreal down = qreal(screen.height()) / desktop.height();
    // each of the manager's sizes is rounded to a whole pixel of its own
    const qreal slack = 1.0 / std::min(desktop.width(), desktop.height());
    return std::abs(across - down) <= across * slack ? across : 1.0;
}

QMargins FrameInLogicalPixels(const QMargins native, const qreal ratio) {
    const auto logical = [ratio](const int pixels) { return qRound(pixels / ratio); };
    const int left = logical(native.left());
    const int top = logical(native.top());
    return {left, top, logical(native.left() + native.right()) - left,
            logical(native.top() + native.bottom()) - top};
}

FrameEstimate::FrameEstimate(QWidget& estimated) : window(estimated) {
    xcb_connection_t* const connection = X11Connection();
    if (connection == nullptr || !window.isWindow()) {
        return;
    }
    const auto id = static_cast<xcb_window_t>(window.winId()); // created, not yet mapped
    const xcb_window_t windowRoot = RootOf(connection, id);
    const xcb_atom_t request = InternAtom(*connection, "_NET_REQUEST_FRAME_EXTENTS");
    if (windowRoot == XCB_WINDOW_NONE || !ManagerSupports(connection, windowRoot, request)) {
        return;
    }
    // an earlier frame's extents must not pass for the answer
    xcb_delete_property(connection, id, InternAtom(*connection, "_NET_FRAME_EXTENTS"));
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = request;
    xcb_send_event(connection, 0, windowRoot,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
    root = windowRoot;
}

std::optional<QMargins> FrameEstimate::Answer() const {
    if (root == XCB_WINDOW_NONE) {
        return std::nullopt;
    }
    xcb_connection_t* const connection = X11Connection();
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_atom_t extents = InternAtom(*connection, "_NET_FRAME_EXTENTS");
    // Qt's own thread reads this connection's events, so the answer is
    // looked for on the window rather than waited for as an event.
    const auto deadline = std::chrono::steady_clock::now() + AnswerWait;
    std::chrono::microseconds interval = FirstPollInterval;
    do {
        if (const std::optional<QMargins> frame = FrameExtents(connection, id, extents)) {
            return InQtPixels(*frame, connection, root, window);
        }
        std::this_thread::sleep_for(interval);
        interval = std::min(interval * 2, LongestPollInterval);
    } while (std::chrono::steady_clock::now() < deadline);
    return std::nullopt;
}

std::optional<QMargins> EstimatedFrame(QWidget& window) {
    return FrameEstimate(window).Answer();
}

QMargins CurrentFrame(const QWidget& window) {
    // Qt rounds each side on its own, which at a ratio of 2 can make a 1 px
    // border on each side 2 px wide together; read, it rounds as the estimate does.
    if (xcb_connection_t* const connection = X11Connection();
        connection != nullptr && window.internalWinId() != 0) {
        const auto id = static_cast<xcb_window_t>(window.internalWinId());
        const xcb_atom_t extents = InternAtom(*connection, "_NET_FRAME_EXTENTS");
        if (const std::optional<QMargins> frame = FrameExtents(connection, id, extents)) {
            return InQtPixels(*frame, connection, RootOf(connection, id), window);
        }
    }
    const QWindow* const handle = window.windowHandle();
    return handle != nullptr ? handle->frameMargins() : QMargins();
}

bool IsFrameExtentsChange(const void* xcbEvent, const QWidget& window) {
    const auto* event = static_cast<const xcb_generic_event_t*>(xcbEvent);
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) {
        return false;
    }
    xcb_connection_t* const connection = X11Connection();
    const auto* property = static_cast<const xcb_property_notify_event_t*>(xcbEvent);
    return connection != nullptr && property->window == window.internalWinId() &&
           property->atom == InternAtom(*connection, "_NET_FRAME_EXTENTS");
}
