/*
 * Lays out a box's title and Close button in a child widget, and hands a left press on it to the
 * window system as a move.
 */
#include "BoxTitleBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QToolButton>
#include <QWindow>

BoxTitleBar::BoxTitleBar(QWidget& box) : QWidget(&box) {
    // Read once: a title set on the box later does not reach the label.
    auto* const title = new QLabel(box.windowTitle(), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setAlignment(Qt::AlignCenter);

    auto* const close = new QToolButton(this);
    close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton, nullptr, this));
    close->setAutoRaise(true);
    // A click on Close leaves the keyboard focus where it was in the box.
    close->setFocusPolicy(Qt::NoFocus);
    close->setAccessibleName(QStringLiteral("Закрыть"));
    connect(close, &QToolButton::clicked, &box, &QWidget::close);

    auto* const row = new QHBoxLayout(this);
    row->setContentsMargins(6, 4, 6, 4);
    // as wide as Close on the left too, so that the title is centred on the box
    row->addSpacing(close->sizeHint().width());
    row->addWidget(title, 1);
    row->addWidget(close);
}

void BoxTitleBar::mousePressEvent(QMouseEvent* const event) {
    // The handle is null until the native window exists.
    if (event->button() == Qt::LeftButton && window()->windowHandle() != nullptr) {
        window()->windowHandle()->startSystemMove();
    }
    QWidget::mousePressEvent(event);
}
