#pragma once

class QLocale;

// Qt's own texts (the edit boxes' menus, the standard buttons) in the user's
// language, from Qt's translations where they are installed (Debian's
// qt6-translations-l10n); Qt's English elsewhere. Call once the application
// exists; returns whether a translation was found.
bool InstallQtTranslations(const QLocale& locale);
