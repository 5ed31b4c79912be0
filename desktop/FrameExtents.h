#pragma once

#include <QMargins>
#include <QSize>

#include <cstdint>
#include <optional>

class QWidget;

// The frame an X11 window manager says it will give the window, asked before
// the window is mapped (EWMH's _NET_REQUEST_FRAME_EXTENTS), in the window's
// own pixels. Qt learns a frame only once the manager has drawn it, too late
// to size or place a window by its outer edge without moving it in view; and
// one window's frame is not another's (a dialog's borders are often thinner).
// Asked for when made, which creates the window's native window, and read
// when wanted: a window asked for early gets its answer while it is built.
class FrameEstimate final {
public:
    explicit FrameEstimate(QWidget& window);

    // Nothing where the platform is not X11, or where the manager offers no
    // such estimate or gives none in time.
    std::optional<QMargins> Answer() const;

private:
    QWidget& window;
    std::uint32_t root = 0; // the window's root, once asked
};

// Asked for and read at once.
std::optional<QMargins> EstimatedFrame(QWidget& window);

// A frame in device pixels (an X manager's) in Qt's pixels at that device
// pixel ratio. Qt's pixels are whole and a frame at a ratio of them need not
// be: each side is rounded, and so are the two of an axis together, so that
// a window given a size outside keeps it within a device pixel.
QMargins FrameInLogicalPixels(QMargins native, qreal ratio);

// X's pixels to one of the pixels a manager counts its frames in, given the
// screen's size and the desktop's as the manager gives it (_NET_DESKTOP_GEOMETRY).
// A desktop is never smaller than its screen, so one that is, by the same
// ratio on both axes, is in larger pixels than X's: KWin 5.27 gives its
// desktop and its frames in its own logical pixels where its Xwayland is
// scaled. 1 everywhere else.
qreal ManagerPixelRatio(QSize screen, QSize desktop);

// The frame the window has now, as Qt last learnt it; none before a manager
// (or Qt's own title bar) has drawn one. QWidget's own copy of it is renewed
// only on a move.
QMargins CurrentFrame(const QWidget& window);

// Whether the xcb event (a native event of type "xcb_generic_event_t") is the
// manager setting or changing the window's frame extents.
bool IsFrameExtentsChange(const void* xcbEvent, const QWidget& window);
