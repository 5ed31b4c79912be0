#include "PlainMessageBox.h"

#include "BoxTitleBar.h"
#include "CompositorPlacement.h"
#include "FrameExtents.h"
#include "GtkShellModal.h"
#include "ModalReturn.h"
#include "TitleRoom.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QGuiApplication>
#include <QIcon>
#include <QMargins>
#include <QMessageBox>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <QSpacerItem>
#include <QWidget>
#include <QWindow>

#include <memory>

namespace {

// Qt centres a dialog it has not shown yet with a guessed 40 px frame, which
// puts it off centre under a real window manager; a widget moved by hand keeps
// its place. The box's frame is centred from what the manager says it will be;
// where it says nothing, from the frame it gave the main window (none where
// there is no manager), which is the box's own on most managers.
class CentredMessageBox final : public QMessageBox {
public:
    CentredMessageBox(const QString& text, QWidget& overWindow)
        : QMessageBox(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(), text,
                      QMessageBox::Ok, &overWindow),
          mainWindow(overWindow) {
        // first: QMessageBox sets its window's flags anew with its modality
        setWindowModality(Qt::ApplicationModal);
        // The box sizes itself to its layout, and allows its title only a little
        // room beside the manager's buttons: a strut across its layout keeps it
        // wide enough for the whole title.
        if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
            // Where GNOME attaches the box, Qt would draw it a title bar with
            // Minimise and Maximise, which it draws on every window: the box
            // draws its own above its layout.
            if (GtkShellModal::Offered()) {
                setWindowFlag(Qt::FramelessWindowHint);
                titleBar = new BoxTitleBar(*this);
                QMargins margins = grid->contentsMargins();
                margins.setTop(margins.top() + titleBar->sizeHint().height());
                grid->setContentsMargins(margins);
            }
            const int strutWidth =
                titleBar != nullptr
                    ? titleBar->sizeHint().width() - grid->contentsMargins().left() -
                          grid->contentsMargins().right()
                    : TitleStrutWidth(*this, mainWindow, grid->contentsMargins());
            grid->addItem(new QSpacerItem(strutWidth, 0, QSizePolicy::Fixed), grid->rowCount(), 0,
                          1, grid->columnCount());
        }
        // No desktop's own message box has an icon on its OK, whatever the
        // platform theme would give a dialog's buttons.
        DropButtonIcons();
    }

    // Shown, the box's window has its role and has asked for its first
    // frame, which the compositor places once drawn; it is told before.
    void setVisible(const bool visible) override {
        QMessageBox::setVisible(visible);
        if (visible && modalHint == nullptr && windowHandle() != nullptr) {
            modalHint = std::make_unique<GtkShellModal>(*windowHandle());
        }
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QMessageBox::resizeEvent(event);
        if (titleBar != nullptr) {
            titleBar->setGeometry(0, 0, width(), titleBar->sizeHint().height());
        }
    }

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

    // The screen the window's centre is on; where it is on none, its own.
    static const QScreen& ScreenOf(const QWidget& window) {
        const QScreen* screen = QGuiApplication::screenAt(window.frameGeometry().center());
        return screen != nullptr ? *screen : *window.screen();
    }

    const QWidget& mainWindow;
    std::unique_ptr<GtkShellModal> modalHint;
    BoxTitleBar* titleBar = nullptr;
};

} // namespace

void ShowPlainMessage(const QString& text, QWidget& mainWindow) {
    // A child of the window, so that a compositor that will not be told a
    // place keeps the box over its window; elsewhere it is placed on the screen.
    CentredMessageBox box(text, mainWindow);
    const ModalReturn boxComesBack(box, mainWindow);
    box.exec();
}
