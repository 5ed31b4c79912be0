#include "PlainMessageBox.h"

#include "CompositorPlacement.h"
#include "FrameExtents.h"
#include "ModalReturn.h"
#include "X11Resolution.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QGuiApplication>
#include <QIcon>
#include <QMargins>
#include <QMessageBox>
#include <QScreen>
#include <QShowEvent>
#include <QSpacerItem>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// Qt centres a dialog it has not shown yet with a guessed 40 px frame, which
// puts it off centre under a real window manager; a widget moved by hand keeps
// its place. The box's frame is centred from what the manager says it will be;
// where it says nothing, from the frame it gave the main window (none where
// there is no manager), which is the box's own on most managers.
class CentredMessageBox final : public QMessageBox {
public:
    CentredMessageBox(const QString& text, QWidget& mainWindow)
        : QMessageBox(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(), text,
                      QMessageBox::Ok, &mainWindow),
          mainWindow(mainWindow) {
        // The box sizes itself to its layout, and allows its title only a little
        // room beside the manager's buttons: a strut across its layout keeps it
        // wide enough for the whole title.
        if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
            grid->addItem(
                new QSpacerItem(TitleStrutWidth(grid->contentsMargins()), 0, QSizePolicy::Fixed),
                grid->rowCount(), 0, 1, grid->columnCount());
        }
        // No desktop's own message box has an icon on its OK, whatever the
        // platform theme would give a dialog's buttons.
        DropButtonIcons();
    }

protected:
    // QMessageBox sizes itself in its show event, widening itself to its title,
    // so any size taken before is not final; the event comes before the box is
    // mapped, so it never shows anywhere else first.
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        // A box shown again by the window system (after Iconify, say) keeps
        // its place and the frame the manager gave it.
        if (event->spontaneous()) {
            return;
        }
        if (CompositorPlacesWindows()) {
            return; // it centres or attaches the box over its window itself
        }
        const QMargins frameMargins = EstimatedFrame(*this).value_or(CurrentFrame(mainWindow));
        const QSize boxFrameSize = size().grownBy(frameMargins);
        const QRect screen = ScreenOf(mainWindow).availableGeometry();
        // rounded to the nearest pixel; QRect::center() leans up and left
        const QPoint boxFrameTopLeft =
            screen.topLeft() + QPoint((screen.width() - boxFrameSize.width() + 1) / 2,
                                      (screen.height() - boxFrameSize.height() + 1) / 2);
        const QRect boxFrame(boxFrameTopLeft, boxFrameSize);
        // The box is created by now, and Qt would take a moved frame as the
        // client's place; so the client is placed, inside the frame it will get.
        setGeometry(boxFrame.marginsRemoved(frameMargins));
    }

private:
    // Qt sets the theme's icons as it makes the buttons, and leaves them be
    // after, through style changes too.
    void DropButtonIcons() {
        for (QAbstractButton* const button : buttons()) {
            button->setIcon(QIcon());
        }
    }

    // The strut's width, inside the layout's margins, that shows the whole
    // title. Where Qt draws the title bar itself (Wayland, on compositors
    // that draw none) that bar's needs decide, to the pixel; elsewhere a
    // manager draws it, in a font and layout of its own, and the margins
    // beside the strut are left to its borders.
    int TitleStrutWidth(const QMargins& margins) const {
        const QMargins qtFrame = QtTitleBarFrame();
        if (!qtFrame.isNull()) {
            return QtTitleBarWidth() - qtFrame.left() - qtFrame.right() - margins.left() -
                   margins.right();
        }
        return ManagerTitleWidth();
    }

    // Wide enough for a manager to show the whole title beside its icon and
    // three buttons (Close, and Minimise and Maximise where it draws those on
    // every dialog, as openbox does), each about as wide as a title bar is
    // high. The title is measured in bold, as managers commonly draw it, in
    // the box's font or at 11 pt if that is larger (managers draw in fonts of
    // their own, up to GNOME's 11 pt bold), at the resolution the manager
    // draws at.
    int ManagerTitleWidth() const {
        QFont titleFont = font();
        titleFont.setBold(true);
        QFont managersFont = titleFont;
        managersFont.setPointSizeF(11);
        qreal width = 0;
        for (const QFont& each : {titleFont, managersFont}) {
            const QFontMetricsF metrics(each);
            const qreal titleBarHeight = metrics.height() + 8;
            width = std::max(width, metrics.horizontalAdvance(windowTitle()) + 4 * titleBarHeight);
        }
        return static_cast<int>(std::ceil(width * ManagerTextScale()));
    }

    // How much wider the manager draws a text than Qt measures it. On X11 Qt
    // measures at Xft.dpi, else at 96, and scales its windows to match; a
    // manager draws at Xft.dpi too where it is set, else (openbox, kwin_x11)
    // at the server's resolution. Where it may draw at either, the larger
    // counts: a wider box costs little, a cut title is a fault.
    double ManagerTextScale() const {
        const QScreen& screen = *mainWindow.screen();
        const double qtDpi = screen.logicalDotsPerInch() * screen.devicePixelRatio();
        return std::max(1.0, X11ServerDpi() / qtDpi);
    }

    // The frame of the title bar Qt draws itself around the main window (and
    // so around the box), or none where the compositor draws title bars.
    QMargins QtTitleBarFrame() const {
        return CompositorPlacesWindows() ? CurrentFrame(mainWindow) : QMargins();
    }

    // The outer width of Qt's own title bar that shows the whole title: the
    // bar draws the title in the application's font at 14 px, but starts it
    // where the title in that font at its own size would be centred across
    // the bar; it clips the title to the stretch between its icon and its
    // three 18 px buttons at the right.
    int QtTitleBarWidth() const {
        const QFont applicationFont = QGuiApplication::font();
        QFont titleFont = applicationFont;
        titleFont.setPixelSize(14);
        const qreal drawn = QFontMetricsF(titleFont).horizontalAdvance(windowTitle());
        const qreal centred = QFontMetricsF(applicationFont).horizontalAdvance(windowTitle());
        constexpr int leftOfTitle = 3 + 5 + 22 + 5;          // frame, gap, icon, gap
        constexpr int rightOfTitle = 5 + 3 * 18 + 2 * 5 + 8; // gap, buttons, gaps, edge
        // The title starts at (width - centred) / 2, rounded down, and ends
        // drawn px further on; one more pixel for that rounding.
        return static_cast<int>(std::ceil(
                   std::max(centred + 2 * leftOfTitle, 2 * drawn - centred + 2 * rightOfTitle))) +
               1;
    }

    // The screen the window's centre is on; where it is on none, its own.
    static const QScreen& ScreenOf(const QWidget& window) {
        const QScreen* screen = QGuiApplication::screenAt(window.frameGeometry().center());
        return screen != nullptr ? *screen : *window.screen();
    }

    const QWidget& mainWindow;
};

} // namespace

void ShowPlainMessage(const QString& text, QWidget& mainWindow) {
    // A child of the window, so that a compositor that will not be told a
    // place keeps the box over its window; elsewhere it is placed on the screen.
    CentredMessageBox box(text, mainWindow);
    box.setWindowModality(Qt::ApplicationModal);
    const ModalReturn boxComesBack(box, mainWindow);
    box.exec();
}
