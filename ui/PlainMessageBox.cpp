#include "PlainMessageBox.h"

#include "CompositorPlacement.h"
#include "FrameExtents.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMargins>
#include <QMessageBox>
#include <QScreen>
#include <QSpacerItem>
#include <QWidget>
#include <QWindow>

#include <algorithm>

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
            grid->addItem(new QSpacerItem(TitleWidth(), 0, QSizePolicy::Fixed), grid->rowCount(), 0,
                          1, grid->columnCount());
        }
    }

protected:
    // QMessageBox sizes itself in its show event, widening itself to its title,
    // so any size taken before is not final; the event comes before the box is
    // mapped, so it never shows anywhere else first.
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        if (CompositorPlacesWindows()) {
            return; // it centres or attaches the box over its window itself
        }
        const QMargins frameMargins = EstimatedFrame(*this).value_or(FrameOf(mainWindow));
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
    // Wide enough for a manager to show the whole title beside its icon and
    // three buttons (Close, and Minimise and Maximise where it draws those on
    // every dialog, as openbox does), each about as wide as a title bar is
    // high. The title is measured in bold, as managers commonly draw it.
    // Where Qt draws the title bar itself (Wayland, on compositors that draw
    // none), that bar's needs count too.
    int TitleWidth() const {
        QFont titleFont = font();
        titleFont.setBold(true);
        const QFontMetrics metrics(titleFont);
        const int titleBarHeight = metrics.height() + 8;
        const int managerWidth = metrics.horizontalAdvance(windowTitle()) + 4 * titleBarHeight;
        return CompositorPlacesWindows() ? std::max(managerWidth, QtTitleBarWidth()) : managerWidth;
    }

    // Qt's own title bar draws the title in the application's font at 14 px,
    // but starts it where the title in that font at its own size would be
    // centred across the bar; it clips the title to the stretch between its
    // icon and its three 18 px buttons at the right.
    int QtTitleBarWidth() const {
        const QFont applicationFont = QGuiApplication::font();
        QFont titleFont = applicationFont;
        titleFont.setPixelSize(14);
        const int drawn = QFontMetrics(titleFont).horizontalAdvance(windowTitle());
        const int centred = QFontMetrics(applicationFont).horizontalAdvance(windowTitle());
        constexpr int leftOfTitle = 3 + 5 + 22 + 5;          // frame, gap, icon, gap
        constexpr int rightOfTitle = 5 + 3 * 18 + 2 * 5 + 8; // gap, buttons, gaps, edge
        // the title starts at (width - centred) / 2 and ends drawn px further on
        return std::max(centred + 2 * leftOfTitle, 2 * drawn - centred + 2 * rightOfTitle);
    }

    // The window's own frame: the widget's copy of it is renewed only on a move.
    static QMargins FrameOf(const QWidget& window) {
        const QWindow* const handle = window.windowHandle();
        return handle != nullptr ? handle->frameMargins() : QMargins();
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
    box.exec();
}
