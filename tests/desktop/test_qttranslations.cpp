/*
 * Installs Qt's translations for the system locale, then compares the standard context menus of a
 * line edit and a plain text edit with one shared list of texts. The list is chosen once in
 * initTestCase, which Qt Test runs before the other slots, so the menus are created with the
 * translations already in place.
 */
#include "QtTranslations.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTest>

#include <memory>

namespace {

// the menu's items as the user reads them: no separators, no mnemonics, no shortcuts
QStringList items(QMenu& menu) {
    // The shortcut follows a tab in the action's text, so an item such as "&Undo\tCtrl+Z" is cut
    // at the tab and loses its ampersand, leaving "Undo".
    QStringList texts;
    for (const QAction* const action : menu.actions())
        if (!action->isSeparator())
            texts << action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
    return texts;
}

} // namespace

// The edit's and the memo's menus speak the user's language, Russian or
// Qt's English. Run once for each locale in the environment (LC_ALL).
class TestQtTranslations final : public QObject {
    Q_OBJECT

    QStringList expected;

private slots:
    void initTestCase() {
        const bool russian = QLocale::system().language() == QLocale::Russian;
        // The result has to be true for Russian and false for any other language, where the
        // English texts are expected.
        QCOMPARE(InstallQtTranslations(QLocale::system()), russian);
        // The order is that of the menu, as the lists are compared item by item.
        expected = russian ? QStringList{QStringLiteral("Отменить действие"),
                                         QStringLiteral("Повторить действие"),
                                         QStringLiteral("Вырезать"),
                                         QStringLiteral("Копировать"),
                                         QStringLiteral("Вставить"),
                                         QStringLiteral("Удалить"),
                                         QStringLiteral("Выделить всё")}
                           : QStringList{QStringLiteral("Undo"),      QStringLiteral("Redo"),
                                         QStringLiteral("Cut"),       QStringLiteral("Copy"),
                                         QStringLiteral("Paste"),     QStringLiteral("Delete"),
                                         QStringLiteral("Select All")};
    }

    void TheEditsMenu() {
        QLineEdit edit;
        // The caller owns the menu. Being declared after the edit, it is deleted before the edit
        // its actions work on.
        const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
        QCOMPARE(items(*menu), expected);
    }

    void TheMemosMenu() {
        QPlainTextEdit memo;
        const std::unique_ptr<QMenu> menu(memo.createStandardContextMenu());
        QCOMPARE(items(*menu), expected);
    }
};

QTEST_MAIN(TestQtTranslations)
#include "test_qttranslations.moc"
