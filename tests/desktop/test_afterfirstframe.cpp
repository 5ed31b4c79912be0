/*
 * Counts a widget's paints and the runs of the work handed to AfterFirstFrame, to pin down when
 * the work runs and that it does not run again.
 */
#include "AfterFirstFrame.h"

#include <QApplication>
#include <QPaintEvent>
#include <QTest>
#include <QWidget>

namespace {

class CountedPaints final : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

} // namespace

// The work waits for the first frame, and runs once.
class TestAfterFirstFrame final : public QObject {
    Q_OBJECT

private slots:
    void RunsOnceAfterTheFirstFrame() {
        CountedPaints window;
        int runs = 0;
        // No paint count can be -1, so the later comparison with 1 also shows that the work set
        // it.
        int paintsBefore = -1;
        AfterFirstFrame(window, [&] {
            ++runs;
            paintsBefore = window.paints;
        });
        QCoreApplication::processEvents();
        QCOMPARE(runs, 0);
        window.show();
        QTRY_COMPARE(runs, 1);
        QCOMPARE(paintsBefore, 1);
        // The repaint and the second show bring further paints, which must not start the work
        // again.
        window.repaint();
        window.hide();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
        QCOMPARE(runs, 1);
    }
};

QTEST_MAIN(TestAfterFirstFrame)
#include "test_afterfirstframe.moc"
