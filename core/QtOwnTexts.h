#pragma once

#include <QString>
#include <QStringList>

// Qt's own texts in the program's windows (the file and folder dialogs, the
// buttons of message boxes) speak the language in use where Qt ships a
// translation of them.

// The names of Qt's translation catalogs for a language (its name, or its
// file's path), looked in first to last; none for English, the language Qt
// speaks by itself, and for a language the program does not know.
QStringList QtCatalogsOf(const QString& language);

// Qt's texts from now on in the language: its catalogs replace those of the
// language before. A catalog this machine lacks is left out (Debian's
// qt6-translations-l10n holds them); without any, Qt's texts stay English.
// Dialogs open from now on in the language, and open ones retranslate
// themselves. Main thread only.
void UseQtTextsOf(const QString& language);
