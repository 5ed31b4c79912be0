#include "AfterFirstFrame.h"
#include "ColorScheme.h"
#include "DesktopEntry.h"
#include "PlatformChoice.h"
#include "QtTranslations.h"
#include "TFormMain.h"
#include "Utf8CharacterType.h"
#include "WindowRole.h"

#include <QApplication>
#include <QIcon>
#include <QLocale>

int main(int argc, char* argv[]) {
    ApplyPlatformChoice(argc, argv);
    QApplication application(argc, argv);
    // after the application, which takes the locale from the environment, and
    // before the first window, whose title Xlib converts by it
    UseUtf8CharacterType();
    NameDesktopEntry(QStringLiteral(BRACKETPAIRS_APP_ID));
    PresentWindowsAsFrames();
    InstallQtTranslations(QLocale::system());
    const ColorSchemeFollower colorScheme;

    TFormMain window;
    FormMain = &window;
    // The desktop's icon theme holds the installed program's icon at every size;
    // a program run where it was built has only its own.
    AfterFirstFrame(window, [] {
        QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(BRACKETPAIRS_APP_ID),
                                                     QIcon(QStringLiteral(":/MAINICON"))));
    });
    window.show();
    return QApplication::exec();
}
