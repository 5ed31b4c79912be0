#include "StoredLayout.h"

#include "CompositorPlacement.h"
#include "ScreenPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPoint>
#include <QScreen>
#include <QWidget>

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

// The frame's size is known only once the window manager has drawn it (where
// Qt draws the title bar itself, as on Wayland, once the window is shown); then
// the client area is sized so that frame and client together keep the stored
// outer size. With no window manager the client area takes the whole size.
class OuterSizeKeeper final : public QObject {
public:
    OuterSizeKeeper(QWidget& window, const QSize outerSize)
        : QObject(&window), window(window), outerSize(outerSize) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (watched == &window &&
            (type == QEvent::Move || type == QEvent::Resize || type == QEvent::ShowToParent)) {
            const QSize frame = window.frameGeometry().size() - window.geometry().size();
            if (!frame.isNull()) {
                window.removeEventFilter(this);
                window.resize(outerSize - frame);
                deleteLater();
            }
        }
        return false;
    }

private:
    QWidget& window;
    const QSize outerSize;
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

void FinishStoredLayout(QWidget& window) {
    ApplyPixelFont(window);
    for (QWidget* child : window.findChildren<QWidget*>()) {
        ApplyPixelFont(*child);
        if (auto* label = qobject_cast<QLabel*>(child)) {
            FitLabelToText(*label);
        }
    }
    window.setBackgroundRole(QPalette::Button);
    // Where the compositor places windows, the stored place is its to ignore:
    // asking for it would only fight the compositor.
    if (!CompositorPlacesWindows()) {
        window.move(OnItsScreen(window.property(FramePosition).toPoint(), window.size()));
    }
    new OuterSizeKeeper(window, window.size());
}
