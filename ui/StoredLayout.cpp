#include "StoredLayout.h"

#include "CompositorPlacement.h"
#include "FrameExtents.h"
#include "ScreenPlacement.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <optional>

namespace {

constexpr const char* FontPixelSize = "fontPixelSize";
constexpr const char* FramePosition = "framePosition";

void ApplyPixelFont(QWidget& widget) {
    const QVariant pixels = widget.property(FontPixelSize);
    if (pixels.isValid()) {
        QFont font = widget.font();
        font.setPixelSize(pixels.toInt());
        widget.setFont(font);
    }
}

// Labels size themselves to their text, as the layout's labels did where it
// was drawn. Only growing: a substitute for a missing font may be wider, and
// a label must not cut its text.
void FitLabelToText(QLabel& label) {
    label.resize(label.size().expandedTo(label.sizeHint()));
}

// The client area inside the frame, so that both together have the outer
// size; where the window has a place of its own, the frame is put there.
void GiveOuterSize(QWidget& window, const QSize outerSize, const std::optional<QPoint> place,
                   const QMargins frame) {
    if (place) {
        window.setGeometry(QRect(*place, outerSize).marginsRemoved(frame));
    } else {
        window.resize(outerSize.shrunkBy(frame));
    }
}

// The frame's size is known only once the window manager has drawn it (where
// Qt draws the title bar itself, as on Wayland, once the window is shown); then
// the client area is sized so that frame and client together keep the stored
// outer size, and the frame goes back to its place, which the manager may have
// left to fit the larger window on the screen. With no window manager the
// client area takes the whole size.
// A manager that keeps the larger window on the screen by moving its frame
// alone leaves the client where Qt asked: Qt then reports no move and no
// resize, and the frame's extents arriving are the one sign of the frame.
// A manager's estimate of the frame may be wrong (mutter's is a third too
// tall at scale 2), so each new frame is kept to, until someone else moves
// or resizes the window.
class OuterSizeKeeper final : public QObject, public QAbstractNativeEventFilter {
public:
    OuterSizeKeeper(QWidget& keptWindow, const QSize storedOuterSize,
                    const std::optional<QPoint> storedPlace,
                    const std::optional<QMargins> estimatedFrame)
        : QObject(&keptWindow), window(keptWindow), outerSize(storedOuterSize), place(storedPlace) {
        if (estimatedFrame) {
            keptFor = *estimatedFrame;
            given = Given(*estimatedFrame);
        }
        window.installEventFilter(this);
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    ~OuterSizeKeeper() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType == "xcb_generic_event_t" && IsFrameExtentsChange(message, window)) {
            // Qt reads the new extents once its own handler has seen the event
            QMetaObject::invokeMethod(this, &OuterSizeKeeper::Keep, Qt::QueuedConnection);
        }
        return false;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (watched == &window &&
            (type == QEvent::Move || type == QEvent::Resize || type == QEvent::ShowToParent)) {
            Keep();
        }
        return false;
    }

private:
    // The client area that frame and client together keep the outer size with.
    QRect Given(const QMargins frame) const {
        return place ? QRect(*place, outerSize).marginsRemoved(frame)
                     : QRect(window.geometry().topLeft(), outerSize.shrunkBy(frame));
    }

    bool StillAsGiven() const {
        const QRect now = window.geometry();
        return now.size() == given->size() && (!place || now.topLeft() == given->topLeft());
    }

    void Keep() {
        const QMargins frame = CurrentFrame(window);
        if (frame.isNull() || frame == keptFor) {
            return;
        }
        if (given && !StillAsGiven()) {
            // moved or resized by the user or the manager: theirs now
            window.removeEventFilter(this);
            deleteLater();
            return;
        }
        keptFor = frame;
        given = Given(frame);
        if (window.size().grownBy(frame) != outerSize) {
            GiveOuterSize(window, outerSize, place, frame);
        }
    }

    QWidget& window;
    const QSize outerSize;
    const std::optional<QPoint> place;
    QMargins keptFor;
    std::optional<QRect> given;
};

// The frame's place, moved where the frame would leave the available area of
// the screen it is on (a small screen, or one with a panel).
QPoint OnItsScreen(const QPoint stored, const QSize outerSize) {
    const QScreen* screen = QGuiApplication::screenAt(stored);
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen == nullptr) {
        return stored;
    }
    const QRect area = screen->availableGeometry();
    const ScreenRect placed =
        KeepOnWorkArea({stored.x(), stored.y(), outerSize.width(), outerSize.height()},
                       {area.x(), area.y(), area.width(), area.height()});
    return {placed.left, placed.top};
}

} // namespace

void FinishStoredLayout(QWidget& window, const FrameEstimate& frameEstimate) {
    ApplyPixelFont(window);
    for (QWidget* child : window.findChildren<QWidget*>()) {
        ApplyPixelFont(*child);
        if (auto* label = qobject_cast<QLabel*>(child)) {
            FitLabelToText(*label);
        }
    }
    window.setBackgroundRole(QPalette::Button);
    const QSize outerSize = window.size();
    // Where the compositor places windows, the stored place is its to ignore:
    // asking for it would only fight the compositor.
    std::optional<QPoint> place;
    if (!CompositorPlacesWindows()) {
        place = OnItsScreen(window.property(FramePosition).toPoint(), outerSize);
        window.move(*place); // while the window is not created, the frame's place
    }
    // Where the manager tells the frame before the window is shown, the window
    // opens with its outer size, where it belongs, and need not move in view.
    const std::optional<QMargins> frame = frameEstimate.Answer();
    if (frame) {
        GiveOuterSize(window, outerSize, place, *frame);
    }
    new OuterSizeKeeper(window, outerSize, place, frame);
}
