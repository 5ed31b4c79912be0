#pragma once

#include <QWidget>

class QMouseEvent;

// The title bar of a box that draws its own: the box's whole title, centred
// in bold, and one Close button, no other. Drag it to move the box.
class BoxTitleBar final : public QWidget {
public:
    explicit BoxTitleBar(QWidget& box);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};
