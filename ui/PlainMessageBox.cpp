#include "PlainMessageBox.h"

#include <QGuiApplication>
#include <QMargins>
#include <QMessageBox>
#include <QScreen>
#include <QWidget>

namespace {

// Qt centres a dialog it has not shown yet with a guessed 40 px frame, which
// puts it off centre under a real window manager; a widget moved by hand keeps
// its place. The box gets the frame the manager already gave the main window
// (none where there is no manager), so its frame is centred from that.
class CentredMessageBox final : public QMessageBox {
public:
    CentredMessageBox(const QString& text, const QWidget& mainWindow)
        : QMessageBox(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(), text,
                      QMessageBox::Ok),
          mainWindow(mainWindow) {}

protected:
    // QMessageBox sizes itself in its show event, widening itself to its title,
    // so any size taken before is not final; the event comes before the box is
    // mapped, so it never shows anywhere else first.
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        const QRect frame = mainWindow.frameGeometry();
        const QRect client = mainWindow.geometry();
        const QMargins frameMargins(client.left() - frame.left(), client.top() - frame.top(),
                                    frame.right() - client.right(),
                                    frame.bottom() - client.bottom());
        const QSize boxFrameSize = size().grownBy(frameMargins);
        const QRect screen = mainWindow.screen()->availableGeometry();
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
    const QWidget& mainWindow;
};

} // namespace

void ShowPlainMessage(const QString& text, const QWidget& mainWindow) {
    // No parent: the box stands on the screen, not over the window.
    CentredMessageBox box(text, mainWindow);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}
