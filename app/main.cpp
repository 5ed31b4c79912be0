#include "DesktopEntry.h"
#include "PlatformChoice.h"
#include "TFormMain.h"
#include "Utf8CharacterType.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[]) {
    ApplyPlatformChoice(argc, argv);
    QApplication application(argc, argv);
    // after the application, which takes the locale from the environment, and
    // before the first window, whose title Xlib converts by it
    UseUtf8CharacterType();
    NameDesktopEntry(QStringLiteral(BRACKETPAIRS_APP_ID));
    // The desktop's icon theme holds the installed program's icon at every size;
    // a program run where it was built has only its own.
    QApplication::setWindowIcon(
        QIcon::fromTheme(QStringLiteral(BRACKETPAIRS_APP_ID), QIcon(QStringLiteral(":/MAINICON"))));

    TFormMain window;
    FormMain = &window;
    window.show();
    return QApplication::exec();
}
