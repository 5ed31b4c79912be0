/*
 * Checks that activating a blocked window gives the active place back to its modal box, minimised
 * before or not.
 */
#include "ModalReturn.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QWidget>

// The box comes back whenever the window it blocks is activated.
class TestModalReturn final : public QObject {
    Q_OBJECT

private slots:
    void ActivatingTheWindowBringsTheBoxBack_data() {
        QTest::addColumn<bool>("minimised");
        QTest::newRow("minimised") << true;
        QTest::newRow("passed over") << false;
    }

    void ActivatingTheWindowBringsTheBoxBack() {
        QFETCH(const bool, minimised);
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Declared after its parent, the box is destroyed first; otherwise the window would delete
        // an object on the stack.
        QDialog box(&window);
        box.setWindowModality(Qt::ApplicationModal);
        box.show();
        QVERIFY(QTest::qWaitForWindowActive(&box));
        const ModalReturn boxComesBack(box, window);
        if (minimised) {
            box.showMinimized();
        }
        window.activateWindow();
        // Activation comes asynchronously from the window system, so the comparison is repeated
        // while events are processed.
        QTRY_COMPARE(QApplication::activeWindow(), &box);
        QVERIFY(!box.isMinimized());
    }
};

QTEST_MAIN(TestModalReturn)
#include "test_modalreturn.moc"
