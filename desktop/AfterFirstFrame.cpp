/*
 * An event filter on the window waits for its first paint event, queues the work for the event
 * loop and then deletes itself.
 */
#include "AfterFirstFrame.h"

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace {

class FirstFrameWatch final : public QObject {
public:
    FirstFrameWatch(QWidget& window, std::function<void()> workAfter)
        : QObject(&window), work(std::move(workAfter)) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            // Deletion is deferred, so without this a second paint could queue the moved-from
            // work.
            watched->removeEventFilter(this);
            // after the paint and the flush of the frame to the screen that follows it
            QTimer::singleShot(0, watched, std::move(work));
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> work;
};

} // namespace

void AfterFirstFrame(QWidget& window, std::function<void()> work) {
    // Owned by the window, should it never paint.
    new FirstFrameWatch(window, std::move(work));
}
