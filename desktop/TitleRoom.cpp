#include "TitleRoom.h"

#include "CompositorPlacement.h"
#include "FrameExtents.h"
#include "X11Resolution.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// How much wider the manager draws a text than Qt measures it. On X11 Qt
// measures at Xft.dpi, else at 96, and scales its windows to match; a
// manager draws at Xft.dpi too where it is set, else (openbox, kwin_x11)
// at the server's resolution. Where it may draw at either, the larger
// counts: a wider box costs little, a cut title is a fault.
double ManagerTextScale(const QWidget& mainWindow) {
    const QScreen& screen = *mainWindow.screen();
    const double qtDpi = screen.logicalDotsPerInch() * screen.devicePixelRatio();
    return std::max(1.0, X11ServerDpi() / qtDpi);
}

// Wide enough for a manager to show the whole title beside its icon and
// three buttons (Close, and Minimise and Maximise where it draws those on
// every dialog, as openbox does), each about as wide as a title bar is
// high. The title is measured in bold, as managers commonly draw it, in
// the box's font or at 11 pt if that is larger (managers draw in fonts of
// their own, up to GNOME's 11 pt bold), at the resolution the manager
// draws at.
int ManagerTitleWidth(const QWidget& box, const QWidget& mainWindow) {
    QFont titleFont = box.font();
    titleFont.setBold(true);
    QFont managersFont = titleFont;
    managersFont.setPointSizeF(11);
    qreal width = 0;
    for (const QFont& each : {titleFont, managersFont}) {
        const QFontMetricsF metrics(each);
        const qreal titleBarHeight = metrics.height() + 8;
        width = std::max(width, metrics.horizontalAdvance(box.windowTitle()) + 4 * titleBarHeight);
    }
    return static_cast<int>(std::ceil(width * ManagerTextScale(mainWindow)));
}

// The frame of the title bar Qt draws itself around the main window (and
// so around the box), or none where the compositor draws title bars.
QMargins QtTitleBarFrame(const QWidget& mainWindow) {
    return CompositorPlacesWindows() ? CurrentFrame(mainWindow) : QMargins();
}

// The outer width of Qt's own title bar that shows the whole title: the
// bar draws the title in the application's font at 14 px, but starts it
// where the title in that font at its own size would be centred across
// the bar; it clips the title to the stretch between its icon and its
// three 18 px buttons at the right.
int QtTitleBarWidth(const QWidget& box) {
    const QFont applicationFont = QGuiApplication::font();
    QFont titleFont = applicationFont;
    titleFont.setPixelSize(14);
    const qreal drawn = QFontMetricsF(titleFont).horizontalAdvance(box.windowTitle());
    const qreal centred = QFontMetricsF(applicationFont).horizontalAdvance(box.windowTitle());
    constexpr int leftOfTitle = 3 + 5 + 22 + 5;          // frame, gap, icon, gap
    constexpr int rightOfTitle = 5 + 3 * 18 + 2 * 5 + 8; // gap, buttons, gaps, edge
    // The title starts at (width - centred) / 2, rounded down, and ends
    // drawn px further on; one more pixel for that rounding.
    return static_cast<int>(std::ceil(
               std::max(centred + 2 * leftOfTitle, 2 * drawn - centred + 2 * rightOfTitle))) +
           1;
}

} // namespace

int TitleStrutWidth(const QWidget& box, const QWidget& mainWindow, const QMargins& layoutMargins) {
    const QMargins qtFrame = QtTitleBarFrame(mainWindow);
    if (!qtFrame.isNull()) {
        return QtTitleBarWidth(box) - qtFrame.left() - qtFrame.right() - layoutMargins.left() -
               layoutMargins.right();
    }
    // the margins beside the strut are left to the manager's borders
    return ManagerTitleWidth(box, mainWindow);
}
