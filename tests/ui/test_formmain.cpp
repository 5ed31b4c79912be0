/*
 * Drives a real TFormMain with simulated keys and clicks, and compares its layout with the stored
 * tables and its memo lines and message boxes with the expected bracket pairs. init gives a test,
 * or a row of its data, a fresh window; cleanup destroys it and fails the test if a box opened
 * that nobody waited for. A test that expects a box makes its MessageBoxCatcher before the click,
 * because the click returns only once the box is closed.
 */
#include "BracketCases.h"
#include "MessageBoxCatcher.h"
#include "StoredLayoutValues.h"
#include "TFormMain.h"
#include "UnexpectedBoxCloser.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QWindow>

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Types text key by key as a keyboard would, a character a key, Cyrillic and
// characters outside the BMP included, which QTest::keyClicks takes only in
// Latin-1.
void Type(QWidget* widget, const QString& text) {
    // toUcs4 joins surrogate pairs, so a character outside the BMP goes in as one key event;
    // walking the QString itself would send its two halves apart.
    for (const char32_t character : text.toUcs4()) {
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString::fromUcs4(&character, 1),
                            Qt::NoModifier);
    }
}

// The size is passed along because a string_view need not end in a null.
QString FromUtf8(const std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString FromUtf16(const std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

QRect Geometry(const StoredObject& stored) {
    return {stored.left, stored.top, stored.width, stored.height};
}

// Drops a connection whose slot captures locals when they go.
struct ScopedConnection {
    explicit ScopedConnection(QMetaObject::Connection made) : connection(made) {}
    ~ScopedConnection() { QObject::disconnect(connection); }
    // Not copyable: the destructor of a copy would cut the connection while the first object still
    // stood for it.
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;
    QMetaObject::Connection connection;
};

} // namespace

class TestFormMain final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void storedLayout_data();
    void storedLayout();
    void window();
    void memoIsAPlainEditableWrappingBox();
    void accessibleNames();
    void tabOrderGoesRound();
    void enlargingLeavesControlsInPlace();

    void checkTypedAndClicked_data();
    void checkTypedAndClicked();
    void messageBox();
    void messageBoxOnTheWindowsScreen_data();
    void messageBoxOnTheWindowsScreen();
    void enterInTheEditStartsNothing();
    void buttonKeysClick_data();
    void buttonKeysClick();
    void clickingTwiceGivesTheSameMemo();
    void longPastedTextIsKeptAndCheckedWhole();

private:
    // Runs the button's slot before it returns, any modal box included, so whatever is to watch
    // the check has to be in place beforehand.
    void Click() { QTest::mouseClick(form->ButtonOK(), Qt::LeftButton); }

    std::unique_ptr<TFormMain> form;
    std::unique_ptr<UnexpectedBoxCloser> unexpectedBoxes;
};

void TestFormMain::init() {
    // Made before the window, so that a box opened while the window is built or shown is noted
    // too.
    unexpectedBoxes = std::make_unique<UnexpectedBoxCloser>();
    form = std::make_unique<TFormMain>();
    // FormMain only borrows the window; form owns it.
    FormMain = form.get();
    form->show();
    // Without an active window QApplication::focusWidget() is null and the focus and Tab tests
    // have nothing to go by.
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
}

void TestFormMain::cleanup() {
    // Cleared before the window is destroyed, so the global does not dangle.
    FormMain = nullptr;
    form.reset();
    // The closer outlives the window, so a box opened during its destruction still counts.
    // exchange empties the member, and the closer itself goes at the end of this statement, after
    // its list has been copied.
    const QStringList unexpected = std::exchange(unexpectedBoxes, nullptr)->closed;
    // With the texts a and b the message ends in «a», «b»: join supplies the inner quotes and the
    // format the outer ones.
    QVERIFY2(unexpected.isEmpty(),
             qPrintable(u"a message box no test expected: «%1»"_s.arg(unexpected.join(u"», «"_s))));
}

void TestFormMain::storedLayout_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pixelSize");

    for (const StoredObject& control : StoredControls) {
        // a control with no font of its own draws with the window's
        const StoredObject& font = control.fontFamily.empty() ? StoredWindow : control;
        // addRow takes a printf format, so the row's name goes in through %s, as a std::string
        // that is sure to end in a null.
        QTest::addRow("%s", std::string(control.kind).c_str())
            << FromUtf8(control.name) << Geometry(control) << FromUtf8(control.text)
            << FromUtf8(font.fontFamily) << font.fontPixels;
    }
}

void TestFormMain::storedLayout() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(QString, family);
    QFETCH(int, pixelSize);

    auto* control = form->findChild<QWidget*>(name);
    QVERIFY(control != nullptr);
    if (auto* label = qobject_cast<QLabel*>(control)) {
        // a label may grow to show the whole text in a wider substitute font
        QCOMPARE(label->pos(), geometry.topLeft());
        // Lower bounds only: the stored size is the least the label may have, and the next check
        // asks that its text is not cut off.
        QVERIFY(label->width() >= geometry.width() && label->height() >= geometry.height());
        QVERIFY(label->width() >= label->sizeHint().width());
        QCOMPARE(label->text(), text);
    } else {
        QCOMPARE(control->geometry(), geometry);
        // The properties are read by name so that one branch serves different classes.
        // QPlainTextEdit has no "text", so the memo reads as empty here and its content is checked
        // through "plainText", which the edit and the button lack in turn.
        QCOMPARE(control->property("text").toString(), text);
        QVERIFY(control->property("plainText").toString().isEmpty());
    }
    const QFont font = control->font();
    QCOMPARE(font.family(), family);
    // pixelSize() is -1 for a font set in points, so this also requires that the size was given in
    // pixels.
    QCOMPARE(font.pixelSize(), pixelSize);
    QVERIFY(!font.bold() && !font.italic() && !font.underline() && !font.strikeOut());
}

void TestFormMain::window() {
    QCOMPARE(form->objectName(), FromUtf8(StoredWindow.name));
    QCOMPARE(form->windowTitle(), FromUtf8(StoredWindow.text));
    QVERIFY(!form->windowTitle().isEmpty());
    // the stored place and size are the frame's; the offscreen platform draws a
    // frame of its own, and the client area is what that leaves
    QCOMPARE(form->frameGeometry(), Geometry(StoredWindow));
    // Strictly smaller, which shows that a frame is really drawn; without one the comparison above
    // could not tell the frame's size from the client area's.
    QVERIFY(form->geometry().width() < StoredWindow.width &&
            form->geometry().height() < StoredWindow.height);
    QCOMPARE(form->font().family(), FromUtf8(StoredWindow.fontFamily));
    QCOMPARE(form->font().pixelSize(), StoredWindow.fontPixels);
    QCOMPARE(form->backgroundRole(), QPalette::Button);
    QVERIFY(form->autoFillBackground());
    // A layout would move the controls away from their stored places.
    QVERIFY(form->layout() == nullptr);
    QCOMPARE(QApplication::focusWidget(), form->Editread());
    QVERIFY(!form->ButtonOK()->isDefault());
    // QLineEdit stops at 32767 characters unless told otherwise, too few for the 40000 pasted in
    // longPastedTextIsKeptAndCheckedWhole.
    QCOMPARE(form->Editread()->maxLength(), std::numeric_limits<int>::max());
}

void TestFormMain::memoIsAPlainEditableWrappingBox() {
    QPlainTextEdit* memo = form->MemoOut();
    QVERIFY(!memo->isReadOnly());
    QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(memo->font(), form->font());

    memo->setFocus();
    QTest::keyClicks(memo, u"ab"_s);
    // Return has to reach the memo as a line break and not set off the button.
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, u"c"_s);
    QCOMPARE(memo->toPlainText(), u"ab\nc"_s);

    // One word of 400 letters offers no space to break at, so more than one line in its layout
    // shows that the memo breaks inside a word too.
    const QString longLine(400, u'x');
    memo->setPlainText(longLine);
    QVERIFY(memo->document()->firstBlock().layout()->lineCount() > 1); // wrapped
}

void TestFormMain::accessibleNames() {
    // the edit is named by its label, its buddy
    QCOMPARE(StoredBuddies.size(), std::size_t{1});
    const auto [label, named] = StoredBuddies.front();
    QCOMPARE(FromUtf8(named), form->Editread()->objectName());
    // Qt owns the interface it returns, so it is not deleted here.
    QAccessibleInterface* edit = QAccessible::queryAccessibleInterface(form->Editread());
    QVERIFY(edit != nullptr);
    const StoredObject* storedLabel = FindStoredControl(label);
    QVERIFY(storedLabel != nullptr);
    QCOMPARE(edit->text(QAccessible::Name), FromUtf8(storedLabel->text));
    // Two empty names would pass the comparison above.
    QVERIFY(!edit->text(QAccessible::Name).isEmpty());
    const StoredObject* storedMemo = FindStoredControl(form->MemoOut()->objectName().toStdString());
    QVERIFY(storedMemo != nullptr);
    QAccessibleInterface* memo = QAccessible::queryAccessibleInterface(form->MemoOut());
    QVERIFY(memo != nullptr);
    QCOMPARE(memo->text(QAccessible::Name), FromUtf8(storedMemo->accessibleName));
    QVERIFY(!memo->text(QAccessible::Name).isEmpty());
}

void TestFormMain::tabOrderGoesRound() {
    // from the first stop round to it again, then one back
    QCOMPARE(StoredTabOrder.size(), std::size_t{3});
    QCOMPARE(QApplication::focusWidget()->objectName(), FromUtf8(StoredTabOrder.front()));
    // With three stops the index runs 1, 2, 0, so the last Tab comes back to the first stop, and
    // Backtab from there must give the last. A text box that kept Tab as a character would fail
    // here.
    for (std::size_t stop = 1; stop <= StoredTabOrder.size(); ++stop) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(),
                 FromUtf8(StoredTabOrder[stop % StoredTabOrder.size()]));
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget()->objectName(), FromUtf8(StoredTabOrder.back()));
}

void TestFormMain::enlargingLeavesControlsInPlace() {
    const QList<QWidget*> controls{form->LabelMain(), form->Editread(), form->ButtonOK(),
                                   form->MemoOut()};
    QList<QRect> before;
    for (QWidget* control : controls) {
        before << control->geometry();
    }
    form->resize(1000, 800);
    // The window system may apply the new size later, so this waits for it before the places are
    // compared.
    QTRY_COMPARE(form->size(), QSize(1000, 800));
    for (qsizetype i = 0; i < controls.size(); ++i) {
        QCOMPARE(controls[i]->geometry(), before[i]);
    }
}

void TestFormMain::checkTypedAndClicked_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("memo");
    QTest::addColumn<QString>("message");

    // the cases that show the window's wiring, and the empty line: nothing
    // typed still clears the memo
    for (const BracketCase& check : AllBracketCases()) {
        if (check.wiring || check.text.empty()) {
            // A case without pairs joins to an empty string, which is the memo expected for it.
            QStringList pairs;
            for (const std::u16string_view pair : check.pairs) {
                pairs << FromUtf16(pair);
            }
            QTest::addRow("%s", std::string(check.name).c_str())
                << FromUtf16(check.text) << pairs.join(u'\n') << FromUtf16(check.message);
        }
    }
}

void TestFormMain::checkTypedAndClicked() {
    QFETCH(QString, text);
    QFETCH(QString, memo);
    QFETCH(QString, message);

    // Filled before watchFilling is connected, so its slot sees only the changes that the click
    // makes.
    form->MemoOut()->setPlainText(u"left from before"_s);
    Type(form->Editread(), text);
    // Declared before the catcher, so it is still there whenever the callback writes to it.
    QString memoWhileOpen;
    MessageBoxCatcher boxes([&] { memoWhileOpen = form->MemoOut()->toPlainText(); });
    bool filledWhileBusy = false;
    // The window lives on until cleanup, and a failed check returns early; a connection left
    // behind would then write to a local that is gone.
    const ScopedConnection watchFilling(
        connect(form->MemoOut(), &QPlainTextEdit::textChanged, this, [&] {
            const QCursor* cursor = QGuiApplication::overrideCursor();
            // Overwritten at each change of the memo, so it is the last change before the check
            // that counts.
            filledWhileBusy = cursor != nullptr && cursor->shape() == Qt::WaitCursor;
        }));

    Click();

    // Also fails if the memo did not change at all, so a row whose memo ends up empty must still
    // have had the old text removed.
    QVERIFY(filledWhileBusy);

    QCOMPARE(form->MemoOut()->toPlainText(), memo);
    QCOMPARE(form->Editread()->text(), text);
    // An empty message stands for a check that succeeds: no box, and ScanOk set. Otherwise exactly
    // one box is due and ScanOk must be false.
    if (message.isEmpty()) {
        QVERIFY(boxes.seen.empty());
        QVERIFY(ScanOk);
    } else {
        QCOMPARE(boxes.seen.size(), std::size_t{1});
        QCOMPARE(boxes.seen.front().text, message);
        QCOMPARE(memoWhileOpen, memo); // the box stands over the lines already found
        QVERIFY(!ScanOk);
    }
    // The wait cursor has to be taken back whether or not a box was shown.
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
}

void TestFormMain::messageBox() {
    // A closing bracket with nothing open before it is the shortest input that brings up the box.
    QTest::keyClicks(form->Editread(), u")"_s);
    QString editWhileOpen;
    int clicksWhileOpen = 0;
    MessageBoxCatcher boxes([&] {
        // The window takes no input while the box is open. Input goes in through
        // the window, as from the window system: QTest's widget events would
        // pass by the modality.
        QWindow* window = form->windowHandle();
        QTest::keyClick(window, Qt::Key_A);
        QTest::mouseClick(window, Qt::LeftButton, {}, form->ButtonOK()->geometry().center());
        editWhileOpen = form->Editread()->text();
        ++clicksWhileOpen;
    });

    Click();

    QCOMPARE(boxes.seen.size(), std::size_t{1}); // the click while open started no second check
    const MessageBoxCatcher::Seen& box = boxes.seen.front();
    QCOMPARE(box.text, u"Стек пуст!"_s);
    QCOMPARE(box.title, QGuiApplication::applicationDisplayName());
    QVERIFY(!box.title.isEmpty());
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(box.icon, QMessageBox::NoIcon);
    QCOMPARE(box.modality, Qt::ApplicationModal);
    // The wait cursor must be gone before the box opens, not merely after the check.
    QVERIFY(!box.busyCursor);
    const QPoint offCentre = box.frame.center() - form->screen()->availableGeometry().center();
    // Two pixels either way leave room for the rounding of centres to whole pixels.
    QVERIFY2(std::abs(offCentre.x()) <= 2 && std::abs(offCentre.y()) <= 2,
             qPrintable(
                 u"box %1,%2 px off the screen's centre"_s.arg(offCentre.x()).arg(offCentre.y())));
    // Counts runs of the callback, so 1 shows that it ran and that editWhileOpen was really read
    // while the box was open; the A sent then must not have reached the edit.
    QCOMPARE(clicksWhileOpen, 1);
    QCOMPARE(editWhileOpen, u")"_s);
}

void TestFormMain::messageBoxOnTheWindowsScreen_data() {
    QTest::addColumn<QPoint>("framePosition");
    QTest::addColumn<int>("screen");

    // the screens meet at x = 1280
    const int halfWidth = StoredWindow.width / 2;
    QTest::newRow("inside the second") << QPoint(1380, 100) << 1;
    // The frame's centre lies half a width from its left edge, so here it falls near x = 1300,
    // just past the seam, and in the next row near 1260, just before it. The box must follow the
    // centre, not the corner or the right edge.
    QTest::newRow("corner on the first, centre on the second")
        << QPoint(1280 - halfWidth + 20, 100) << 1;
    QTest::newRow("centre on the first, right edge on the second")
        << QPoint(1280 - halfWidth - 20, 100) << 0;
}

void TestFormMain::messageBoxOnTheWindowsScreen() {
    QFETCH(QPoint, framePosition);
    QFETCH(int, screen);

    const QList<QScreen*> screens = QGuiApplication::screens();
    // The test needs a platform set up with two screens, the primary one first.
    QCOMPARE(screens.size(), 2);
    QCOMPARE(screens.first(), QGuiApplication::primaryScreen());
    const QRect area = screens.at(screen)->availableGeometry();
    form->move(framePosition);
    // Waits for the move to take effect, since the screen for the box depends on where the window
    // is.
    QTRY_COMPARE(form->frameGeometry().topLeft(), framePosition);
    QTest::keyClicks(form->Editread(), u")"_s);
    MessageBoxCatcher boxes;

    Click();

    QCOMPARE(boxes.seen.size(), std::size_t{1});
    const QPoint offCentre = boxes.seen.front().frame.center() - area.center();
    QVERIFY2(
        std::abs(offCentre.x()) <= 2 && std::abs(offCentre.y()) <= 2,
        qPrintable(u"box %1,%2 px off the centre of the screen that holds the window's centre"_s
                       .arg(offCentre.x())
                       .arg(offCentre.y())));
}

void TestFormMain::enterInTheEditStartsNothing() {
    MessageBoxCatcher boxes;
    // This text holds a pair and a stray closing bracket, so a check started by mistake would show
    // in the memo as well as in a box.
    QTest::keyClicks(form->Editread(), u"())"_s);
    // Return and the keypad's Enter are different keys to Qt, so both are tried.
    QTest::keyClick(form->Editread(), Qt::Key_Return);
    QTest::keyClick(form->Editread(), Qt::Key_Enter);
    QVERIFY(form->MemoOut()->toPlainText().isEmpty());
    QVERIFY(boxes.seen.empty());
}

void TestFormMain::buttonKeysClick_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("space") << int(Qt::Key_Space);
    QTest::newRow("return") << int(Qt::Key_Return);
    QTest::newRow("enter") << int(Qt::Key_Enter);
}

void TestFormMain::buttonKeysClick() {
    QFETCH(int, key);
    QTest::keyClicks(form->Editread(), u"x()"_s);
    // Focus gets to the button as a user would bring it there, and the next line makes sure that
    // it did.
    QTest::keyClick(form->Editread(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form->ButtonOK());
    QTest::keyClick(form->ButtonOK(), Qt::Key(key));
    // Positions count from 1 and take in other characters: x is 1, so the brackets are 2 and 3.
    QCOMPARE(form->MemoOut()->toPlainText(), u"2 - 3"_s);
}

void TestFormMain::clickingTwiceGivesTheSameMemo() {
    // The brackets stand at 1, 3, 4, 6 and 7. The one at 7 stays open and gives no line, and a box
    // for it would fail the test in cleanup.
    QTest::keyClicks(form->Editread(), u"(a)(b)(c"_s);
    Click();
    const QString first = form->MemoOut()->toPlainText();
    QCOMPARE(first, u"1 - 3\n4 - 6"_s);
    // Text added by hand must be gone after the second click, which shows that the memo is filled
    // anew and not added to.
    form->MemoOut()->appendPlainText(u"typed by the user"_s);
    Click();
    QCOMPARE(form->MemoOut()->toPlainText(), first);
}

void TestFormMain::longPastedTextIsKeptAndCheckedWhole() {
    QString text;
    // 20000 pairs make 40000 characters, and pair n stands at 2n - 1 and 2n, so the last line must
    // be 39999 - 40000.
    for (int i = 0; i < 20'000; ++i) {
        text += u"()"_s;
    }
    QGuiApplication::clipboard()->setText(text);
    form->Editread()->setFocus();
    QTest::keySequence(form->Editread(), QKeySequence::Paste);
    // A shorter text here would mean that the edit cut the paste, before any check has run.
    QCOMPARE(form->Editread()->text().size(), text.size());

    Click();

    const QStringList lines = form->MemoOut()->toPlainText().split(u'\n');
    QCOMPARE(lines.size(), 20'000);
    QCOMPARE(lines.first(), u"1 - 2"_s);
    QCOMPARE(lines.last(), u"39999 - 40000"_s);
}

// The class with Q_OBJECT is defined in this source file, so the code moc makes for it has to be
// included after it.
QTEST_MAIN(TestFormMain)
#include "test_formmain.moc"
