// Qt's own dialogs in the language in use: the folder chooser and the
// buttons of a message box, as they open after the program's windows took a
// language, and again after the operator set another.

#include "core/QtOwnTexts.h"

#include "core/MessageBoxes.h"
#include "core/Program.h"
#include "core/TranslatedWindows.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTimer>

namespace {

// The texts of the first modal dialog of type D that opens while open()
// runs: its labels, buttons and column headers as shown. The dialog is then
// closed with its escape answer.
template <typename D>
QStringList TextsOfModal(const std::function<void()>& open)
{
    QStringList texts;
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        look.stop();
        for (const QLabel* label : dialog->template findChildren<QLabel*>())
            if (label->isVisible())
                texts << label->text();
        for (const QAbstractButton* button : dialog->template findChildren<QAbstractButton*>())
            if (button->isVisible())
                texts << button->text();
        for (const QHeaderView* header : dialog->template findChildren<QHeaderView*>())
            for (int section = 0; header->model() && section < header->count(); ++section)
                texts << header->model()->headerData(section, header->orientation()).toString();
        dialog->reject();
    });
    look.start();
    open();
    return texts;
}

QStringList FolderChooserTexts(const QString& folder)
{
    return TextsOfModal<QFileDialog>([&] { TheProgram().SelectFolder(nullptr, QStringLiteral("Choose"), folder); });
}

QStringList QuestionBoxTexts()
{
    return TextsOfModal<QMessageBox>([] {
        ShowMessageBox({MessageBoxKind::Question, QStringLiteral("Zelmar"), QStringLiteral("Ok to exit?"), MbYes | MbNo,
                        MbNo, nullptr});
    });
}

TEST(QtOwnTexts, EachLanguageHasQtsCatalogsOrSpeaksEnglish)
{
    const struct {
        const char* language;
        QStringList catalogs;
    } cases[] = {
        {"bable", {"qtbase_es"}},
        {"catala", {"qtbase_ca"}},
        {"english", {}},
        {"espanol", {"qtbase_es"}},
        {"francais", {"qtbase_fr"}},
        {"galego", {"qt_gl", "qtbase_es"}},
        {"portugues", {"qtbase_pt_BR"}},
        {"/opt/zelmar/CATALA.lng", {"qtbase_ca"}},
        {"klingon", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QtCatalogsOf(QString::fromLatin1(c.language)), c.catalogs) << c.language;
    // Every catalog named is one this machine's Qt has.
    for (const auto& c : cases)
        for (const QString& catalog : c.catalogs)
            EXPECT_TRUE(QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/" + catalog + ".qm"))
                << qPrintable(catalog) << " (scripts/setup-deps.sh installs qt6-translations-l10n)";
}

// The folder chooser of the folders window read "Look in:", "Directory:",
// "Choose", "Cancel" and English column headers in Spanish and Catalan, and
// the boxes' Yes and No were English.
TEST(QtOwnTexts, TheFolderChooserAndTheBoxesButtonsSpeakTheLanguageInUse)
{
    TempProgramFolder folder;
    TranslatedWindows windows;
    const struct {
        const char* language;
        QStringList chooser;
        QStringList box;
    } cases[] = {
        {"espanol",
         {"Ver en:", "Directorio:", "&Seleccionar", "Cancelar", "Ficheros de tipo:", "Nombre", "Tamaño"},
         {"&Sí", "&No"}},
        {"catala",
         {"Cerca a:", "Directori:", "&Tria", "Cancel·la", "Fitxers de tipus:", "Nom", "Mida"},
         {"&Sí", "&No"}},
        {"english", {"Look in:", "Directory:", "&Choose", "Cancel", "Files of type:", "Name", "Size"}, {"&Yes", "&No"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        folder.CopyProgramDataFile(QString::fromLatin1(c.language) + ".lng");
        windows.TranslateAll(folder.FilePath(QString::fromLatin1(c.language) + ".lng"));
        const QStringList chooser = FolderChooserTexts(folder.Path());
        for (const QString& text : c.chooser)
            EXPECT_TRUE(chooser.contains(text)) << qPrintable(text) << " in " << qPrintable(chooser.join(" | "));
        const QStringList box = QuestionBoxTexts();
        for (const QString& text : c.box)
            EXPECT_TRUE(box.contains(text)) << qPrintable(text) << " in " << qPrintable(box.join(" | "));
    }
}

} // namespace
