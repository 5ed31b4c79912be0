#include "X11ModalFocus.h"

#include <QTest>
#include <QWidget>

#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace {

template <typename Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

// Another program on the same display, with a window of its own.
class OtherProgram final {
public:
    OtherProgram() : connection(xcb_connect(nullptr, nullptr)) {
        const xcb_screen_t* const screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        window = xcb_generate_id(connection);
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 100, 100, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK,
                          &events);
        xcb_map_window(connection, window);
        xcb_flush(connection);
    }
    ~OtherProgram() { xcb_disconnect(connection); }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    // the server's time now, which a change of a property tells
    xcb_timestamp_t ServerTime() {
        xcb_change_property(connection, XCB_PROP_MODE_APPEND, window, XCB_ATOM_WM_NAME,
                            XCB_ATOM_STRING, 8, 0, nullptr);
        xcb_flush(connection);
        for (;;) {
            const Owned<xcb_generic_event_t> event(xcb_wait_for_event(connection), &std::free);
            if (event == nullptr) {
                return XCB_CURRENT_TIME;
            }
            if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
                return reinterpret_cast<const xcb_property_notify_event_t*>(event.get())->time;
            }
        }
    }

    // a time later than the given one, as a user's next move is
    xcb_timestamp_t ServerTimeAfter(const xcb_timestamp_t earlier) {
        xcb_timestamp_t now = ServerTime();
        while (now != XCB_CURRENT_TIME && now <= earlier) {
            QTest::qWait(1);
            now = ServerTime();
        }
        return now;
    }

    void TakeFocus(const xcb_timestamp_t time) {
        xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, window, time);
        xcb_flush(connection);
    }

    xcb_window_t Focus() {
        const Owned<xcb_get_input_focus_reply_t> reply(
            xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr),
            &std::free);
        return reply == nullptr ? xcb_window_t{XCB_WINDOW_NONE} : reply->focus;
    }

    xcb_window_t Window() const { return window; }

private:
    xcb_connection_t* const connection;
    xcb_window_t window = XCB_WINDOW_NONE;
};

} // namespace

Q_DECLARE_METATYPE(xcb_window_t)

// The focus a click on the blocked window gives it goes on to the box with the
// click's time, so that a program the user switched to since keeps it.
class TestX11ModalFocus final : public QObject {
    Q_OBJECT

private slots:
    void FocusGoesOnToTheBoxWithTheClicksTime_data() {
        QTest::addColumn<bool>("switchedAway");
        QTest::newRow("the user stays") << false;
        QTest::newRow("the user switches to another program right after the click") << true;
    }

    void FocusGoesOnToTheBoxWithTheClicksTime() {
        QFETCH(const bool, switchedAway);
        QWidget blocked;
        blocked.setGeometry(0, 0, 200, 100);
        blocked.show();
        QWidget box;
        box.setGeometry(300, 0, 200, 100);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&blocked));
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        OtherProgram other;
        X11ModalFocus handOff(box, blocked);

        const xcb_timestamp_t click = other.ServerTime();
        QVERIFY(click != XCB_CURRENT_TIME);
        if (switchedAway) {
            other.TakeFocus(other.ServerTimeAfter(click));
            QTRY_COMPARE(other.Focus(), other.Window());
        }
        // what the server tells this program of the click, read only now:
        // Qt's mark of the user's time on the blocked window, then the focus
        xcb_property_notify_event_t userTime{};
        userTime.response_type = XCB_PROPERTY_NOTIFY;
        userTime.window = static_cast<xcb_window_t>(blocked.winId());
        userTime.time = click;
        handOff.nativeEventFilter("xcb_generic_event_t", &userTime, nullptr);
        xcb_focus_in_event_t focusIn{};
        focusIn.response_type = XCB_FOCUS_IN;
        focusIn.detail = XCB_NOTIFY_DETAIL_NONLINEAR;
        focusIn.event = static_cast<xcb_window_t>(blocked.winId());
        focusIn.mode = XCB_NOTIFY_MODE_NORMAL;
        handOff.nativeEventFilter("xcb_generic_event_t", &focusIn, nullptr);

        const xcb_window_t expected =
            switchedAway ? other.Window() : static_cast<xcb_window_t>(box.winId());
        QCOMPARE(other.Focus(), expected);
    }
};

QTEST_MAIN(TestX11ModalFocus)
#include "test_x11modalfocus.moc"
