/*
 * Checks TLanguage. It reads a language file in INI form, applies its [Translations] entries to
 * the named components of a window and answers [Messages] lookups. The fixture builds a window
 * whose components carry the names the language files use. It writes a language file into a
 * temporary program folder and points the window's TLanguage at it. Each test then sets the
 * property list, calls Translate and reads the widgets back. Other tests cover the event hooks,
 * the texts left in LastError, list splitting, the separator rule and the English language file
 * kept with the program.
 */
#include "core/uLanguage.h"
#include "core/IniFile.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QWidget>
#include <memory>

namespace {

// A window laid out like the program's: its texts are the built-in English
// ones and every component has the name the language files use.
struct SettingsWindow {
    // Every other component is created with this window as its parent, so all of them are
    // destroyed along with it.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QPushButton* ok = new QPushButton("Ok", window.get());
    QComboBox* logLevel = new QComboBox(window.get());
    QListWidget* list = new QListWidget(window.get());
    QTabWidget* tabs = new QTabWidget(window.get());
    // Created without a parent: addTab in the constructor hands it to the tab widget, which then
    // owns it.
    QWidget* general = new QWidget;
    QAction* copy = new QAction("Copy", window.get());
    QLabel* title = new QLabel("Title", window.get());
    QSpinBox* spin = new QSpinBox(window.get());
    // The TLanguage works on the object it is created with, as the second test shows by giving it
    // a different window.
    TLanguage* lang = new TLanguage(window.get());

    SettingsWindow()
    {
        window->setObjectName("FMainZelmar");
        window->setWindowTitle("Settings");
        ok->setObjectName("BOk");
        logLevel->setObjectName("RGLogLevel");
        logLevel->addItems({"None", "Simple", "Complex"});
        // The last item is selected so the test can check that replacing the items keeps the
        // operator's selection.
        logLevel->setCurrentIndex(2);
        list->setObjectName("LBList");
        // A single item, so after translation the count of three shows the list was rebuilt from
        // the translated value.
        list->addItems({"one"});
        tabs->addTab(general, "General");
        general->setObjectName("TSGeneral");
        copy->setObjectName("PMCopy");
        title->setObjectName("LTitle");
        spin->setObjectName("SEMax");
        spin->setRange(0, 10);
        // A comma, so the Items values in kSpanish split into entries.
        lang->SetSeparator(",");
    }
};

// The lower-cased first key and the spaces around the RGLogLevel items test case-blind names and
// trimming. The empty LTitle value, the unknown Nothing component and the non-numeric Maximum each
// must leave their target as it was.
const char* const kSpanish =
    "[Translations]\r\n"
    "fmainzelmar.BOK.Caption=Aceptar\r\n"
    "FMainZelmar.BOk.Hint=Pulse para aceptar\r\n"
    "FMainZelmar.Caption=Ajustes\r\n"
    "FMainZelmar.RGLogLevel.Items= Nada , Simple,Completo\r\n"
    "FMainZelmar.LBList.Items=a,,b,\r\n"
    "FMainZelmar.TSGeneral.Caption=General ES\r\n"
    "FMainZelmar.PMCopy.Caption=Copiar\r\n"
    "FMainZelmar.LTitle.Caption=\r\n"
    "FMainZelmar.Nothing.Caption=Nada\r\n"
    "FMainZelmar.SEMax.Maximum=mucho\r\n"
    "FMainZelmar.SEMax.Minimum=5\r\n"
    "[Messages]\r\n"
    "choose one directory=elija una carpeta\r\n"
    "Idioma=espa\xF1ol\r\n";

class LanguageTest : public ::testing::Test {
protected:
    TempProgramFolder folder;
    SettingsWindow form;

    // The file is written as <name>.lng in the temporary folder, which is where
    // LanguageFilePath(name) points, and then made the form's language file.
    void UseLanguage(const char* name, const QByteArray& content)
    {
        folder.WriteFile(QString(name) + ".lng", content);
        form.lang->SetLanguageFile(LanguageFilePath(name));
    }
};

} // namespace

TEST_F(LanguageTest, TranslatesEveryKindOfPropertyAndSkipsOnlyABadLine)
{
    UseLanguage("espanol", kSpanish);
    // The list also holds a blank entry and an entry for another window (FOther). Both must be
    // passed over without making Translate fail.
    form.lang->SetProperties({
        "FMainZelmar.BOk.Caption",
        "   ",
        "FMainZelmar.BOk.Hint",
        "FMainZelmar.Caption",
        "FMainZelmar.RGLogLevel.Items",
        "FMainZelmar.LBList.Items",
        "FMainZelmar.TSGeneral.Caption",
        "FMainZelmar.PMCopy.Caption",
        "FMainZelmar.LTitle.Caption",
        "FMainZelmar.Nothing.Caption",
        "FMainZelmar.SEMax.Maximum",
        "FMainZelmar.SEMax.Minimum",
        "FOther.BOk.Caption",
    });

    // Translate still reports success when one entry fails; the failure shows only in LastError,
    // checked at the end.
    EXPECT_TRUE(form.lang->Translate());

    EXPECT_EQ(form.ok->text(), "Aceptar"); // names match without regard to case
    EXPECT_EQ(form.ok->toolTip(), "Pulse para aceptar");
    EXPECT_EQ(form.window->windowTitle(), "Ajustes");
    EXPECT_EQ(form.logLevel->itemText(0), "Nada");
    EXPECT_EQ(form.logLevel->itemText(2), "Completo");
    EXPECT_EQ(form.logLevel->count(), 3);
    EXPECT_EQ(form.logLevel->currentIndex(), 2); // the operator's choice survives
    // "a,,b," split on "," gives three entries: the empty one in the middle is kept and the
    // trailing empty one is dropped.
    ASSERT_EQ(form.list->count(), 3);
    EXPECT_EQ(form.list->item(1)->text(), "");
    EXPECT_EQ(form.list->item(2)->text(), "b");
    EXPECT_EQ(form.tabs->tabText(0), "General ES");
    EXPECT_EQ(form.copy->text(), "Copiar");
    EXPECT_EQ(form.title->text(), "Title"); // an empty translation keeps the built-in text
    EXPECT_EQ(form.spin->maximum(), 10);    // "mucho" is no number: that line only is skipped
    EXPECT_EQ(form.spin->minimum(), 5);     // and the next line still applies
    EXPECT_TRUE(form.lang->LastError().contains("FMainZelmar.SEMax.Maximum"));
}

TEST_F(LanguageTest, AWindowsOwnComponentWinsOverANamesakeFurtherDown)
{
    // Two buttons share the name BOk. Only the one whose parent is the window itself may be
    // translated, not the one inside the panel.
    QWidget window;
    window.setObjectName("FCombinations");
    auto* panel = new QWidget(&window);
    auto* nested = new QPushButton("Nested", panel);
    nested->setObjectName("BOk");
    auto* own = new QPushButton("Own", &window);
    own->setObjectName("BOk");
    // A lower-case section name and bare LF line ends, to show that neither stops the entry being
    // found.
    UseLanguage("espanol", "[translations]\nFCombinations.BOk.Caption=Aceptar\n");
    TLanguage lang(&window);
    lang.SetLanguageFile(LanguageFilePath("espanol"));
    lang.SetProperties({"FCombinations.BOk.Caption"});
    EXPECT_TRUE(lang.Translate());
    EXPECT_EQ(own->text(), "Aceptar");
    EXPECT_EQ(nested->text(), "Nested");
}

TEST_F(LanguageTest, EventsSeeEachPropertyAndMayChangeTheValue)
{
    UseLanguage("espanol", kSpanish);
    form.lang->SetProperties({"FMainZelmar.BOk.Caption", "FMainZelmar.PMCopy.Caption"});
    QStringList calls;
    form.lang->OnBeforeTranslation = [&](TLanguage*) { calls << "before"; };
    form.lang->OnAfterTranslation = [&](TLanguage*) { calls << "after"; };
    form.lang->OnTranslate = [&](TLanguage*, QObject* component, const QString& property, const QString& oldValue,
                                 QString& newValue) {
        // Each entry records the component, the property, the text before translation and the
        // translation offered. Upper-casing newValue then shows that the hook's change is what
        // gets applied.
        calls << component->objectName() + "." + property + ":" + oldValue + ">" + newValue;
        newValue = newValue.toUpper();
    };

    form.lang->Translate();

    // "before" and "after" enclose exactly one call per property, in the order of the property
    // list.
    EXPECT_EQ(calls, (QStringList{"before", "BOk.Caption:Ok>Aceptar", "PMCopy.Caption:Copy>Copiar", "after"}));
    EXPECT_EQ(form.ok->text(), "ACEPTAR");
}

TEST_F(LanguageTest, MissingUnreadableOrBinaryFileKeepsTheTextsAndSaysWhy)
{
    form.lang->SetProperties({"FMainZelmar.BOk.Caption"});
    // Readable text followed by four zero bytes, which must make the file count as binary.
    folder.WriteFile("binary.lng", QByteArray("[translations]\r\nFMainZelmar.BOk.Caption=X") + QByteArray(4, '\0'));
    const struct {
        QString file;
        const char* why;
    } cases[] = {
        {LanguageFilePath("klingon"), "not found"},
        {folder.Path(), "can not be read"}, // a folder, not a file
        {LanguageFilePath("binary"), "not a text file"},
    };
    // For each failure, Translate returns false, LastError names the cause, the button keeps its
    // built-in text and MessageText falls back to its key.
    for (const auto& c : cases) {
        form.lang->SetLanguageFile(c.file);
        EXPECT_FALSE(form.lang->Translate()) << c.why;
        EXPECT_TRUE(form.lang->LastError().contains(c.why)) << qPrintable(form.lang->LastError());
        EXPECT_EQ(form.ok->text(), "Ok");
        EXPECT_EQ(form.lang->MessageText("choose one directory"), "choose one directory");
    }
}

TEST_F(LanguageTest, MessageTextLooksUpMessagesAndFallsBackToTheKey)
{
    UseLanguage("espanol", kSpanish);
    // The key is written in a different case from the file's entry and still matches.
    EXPECT_EQ(form.lang->MessageText("Choose One Directory"), "elija una carpeta");
    EXPECT_EQ(form.lang->MessageText("Idioma"), QString::fromUtf8("español")); // Windows-1252 file
    EXPECT_EQ(form.lang->MessageText("no such message"), "no such message");

    // A new reader for every call: an edited file shows at once.
    folder.WriteFile("espanol.lng", "[Messages]\nchoose one directory=escoja una carpeta\n");
    EXPECT_EQ(form.lang->MessageText("choose one directory"), "escoja una carpeta");
}

// Traced cases: items are trimmed, and a trailing empty item is dropped. So "," gives one empty
// item, a blank value gives no items, an empty separator keeps the whole trimmed value as one
// item, and a separator may be longer than one character.
TEST(LanguageListSplit, SeparatorRules)
{
    const struct {
        QString value;
        QString separator;
        QStringList lines;
    } cases[] = {
        {"a,,b,", ",", {"a", "", "b"}},
        {" None , Simple,Complex", ",", {"None", "Simple", "Complex"}},
        {",", ",", {""}},
        {"  ", ",", {}},
        {" a,b ", "", {"a,b"}},
        {"x || y||", "||", {"x", "y"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitTranslationList(c.value, c.separator), c.lines) << qPrintable(c.value);
}

// A new TLanguage has an empty separator. A blank one becomes a comma, and any other text is kept
// as given, spaces included.
TEST(LanguageSeparator, BlankBecomesCommaOtherTextIsKept)
{
    TLanguage lang;
    EXPECT_EQ(lang.Separator(), "");
    lang.SetSeparator("   ");
    EXPECT_EQ(lang.Separator(), ",");
    lang.SetSeparator(" ; ");
    EXPECT_EQ(lang.Separator(), " ; ");
}

TEST(EnglishLanguageFile, IsAValidLanguageFileWithBothSections)
{
    TempProgramFolder folder;
    folder.CopyProgramDataFile("english.lng");
    // The default language resolves to english.lng in the program folder.
    EXPECT_EQ(LanguageFilePath(DefaultLanguage), folder.FilePath("english.lng"));
    IniFile ini(LanguageFilePath(DefaultLanguage));
    ASSERT_TRUE(ini.WasRead());
    EXPECT_TRUE(ini.SectionExists("translations"));
    ASSERT_TRUE(ini.SectionExists("Messages"));
    // A message keyed by its English text is that text; one keyed by an
    // identifier ("are_you_ok") has the English text to show.
    for (const QString& key : ini.ReadSection("Messages")) {
        const QString text = ini.ReadString("Messages", key, "");
        if (key.contains(' ') && key != "valores validos") // the clock's message keeps its Spanish key
            EXPECT_EQ(text, key);
        else
            EXPECT_FALSE(text.isEmpty()) << qPrintable(key);
    }
    // The default language must also be among the names offered to the operator.
    EXPECT_TRUE(LanguageNames.contains(DefaultLanguage));
}
