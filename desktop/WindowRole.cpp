#include "WindowRole.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace {

QAccessibleInterface* frameForPlainWindow(const QString& className, QObject* object) {
    auto* const widget = qobject_cast<QWidget*>(object);
    // asked once for each class from the object's own up to QObject: answer
    // only for its own, so that Qt's interface for a base class never wins
    if (widget == nullptr || className != QLatin1String(object->metaObject()->className()) ||
        widget->windowType() != Qt::Window || widget->inherits("QMainWindow"))
        return nullptr;
    return new QAccessibleWidget(widget, QAccessible::Window);
}

} // namespace

void PresentWindowsAsFrames() {
    QAccessible::installFactory(frameForPlainWindow);
}
