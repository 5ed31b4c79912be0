#pragma once

#include <QMessageBox>
#include <QObject>
#include <QRect>
#include <QString>
#include <QTimer>

#include <functional>
#include <vector>

// Watches for modal message boxes while a test drives the window, notes what
// each showed, lets the test act while it is open, then closes it with OK.
class MessageBoxCatcher final : public QObject {
public:
    struct Seen {
        QString text;
        QString title;
        QMessageBox::StandardButtons buttons;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        Qt::WindowModality modality = Qt::NonModal;
        QRect frame;
        bool busyCursor = false;
    };

    // onOpen runs once for each box, before it is closed.
    explicit MessageBoxCatcher(std::function<void()> onOpen = {});
    ~MessageBoxCatcher();
    MessageBoxCatcher(const MessageBoxCatcher&) = delete;
    MessageBoxCatcher& operator=(const MessageBoxCatcher&) = delete;

    // Whether any catcher is alive, so a box now is one a test expects.
    static bool Waiting() { return alive > 0; }
    // The message box open now, if any.
    static QMessageBox* OpenBox();

    std::vector<Seen> seen;

private:
    void Poll();

    std::function<void()> whileOpen;
    QTimer timer;
    static inline int alive = 0;
};
