#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>

// Closes any message box that opens while no MessageBoxCatcher waits for one,
// and notes its text, so that a test fails at once and names the box instead
// of hanging in the box's modal loop.
class UnexpectedBoxCloser final : public QObject {
public:
    UnexpectedBoxCloser();

    QStringList closed; // the texts of the boxes it closed

private:
    void Poll();

    QTimer timer;
};
