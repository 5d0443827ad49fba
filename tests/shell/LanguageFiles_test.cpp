// The seven language files against the program as it starts: every
// translatable property of every window and every message the code looks up
// is in each file and nothing else is, each file parses, the captions of every
// language fit their controls, and "Set language" re-translates the windows
// that take a new language at once.

#include "core/IniFile.h"
#include "core/Program.h"
#include "core/TranslatableProperties.h"
#include "core/uLanguage.h"
#include "core/uLog.h"
#include "core/uZelmarGeneral.h"
#include "library/uCombinations.h"
#include "library/uFSearchFiles.h"
#include "library/uFolders.h"
#include "players/ChannelWindow.h"
#include "scheduler/uProgramationEditProgram.h"
#include "scheduler/uProgramationMain.h"
#include "scheduler/uProgramationMsg.h"
#include "shell/ProgramWindows.h"
#include "shell/uClock.h"
#include "shell/uFontsColorsChoose.h"
#include "shell/uMainZelmar.h"
#include "tests/support/CaptionRoom.h"
#include "tests/support/ProgramStartUp.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMap>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QStackedWidget>
#include <QStringDecoder>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QToolButton>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace {

// ---- The message ids the code looks up ----------------------------------------------------

// Walks the code from `from` with string literals skipped: visit(index, character)
// for every character outside them, until it returns false.
void WalkCode(const QString& text, qsizetype from, const std::function<bool(qsizetype, QChar)>& visit)
{
    bool inString = false;
    for (qsizetype i = from; i < text.size(); ++i) {
        const QChar c = text[i];
        if (inString) {
            if (c == QLatin1Char('\\'))
                ++i;
            else if (c == QLatin1Char('"'))
                inString = false;
        } else if (c == QLatin1Char('"')) {
            inString = true;
        } else if (!visit(i, c)) {
            return;
        }
    }
}

// The text between the parenthesis at `open` and its partner.
QString Parenthesised(const QString& text, qsizetype open)
{
    int depth = 0;
    QString inside;
    WalkCode(text, open, [&](qsizetype i, QChar c) {
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')') && --depth == 0)
            inside = text.mid(open + 1, i - open - 1);
        return inside.isNull();
    });
    return inside;
}

// The first argument of an argument list.
QString FirstArgument(const QString& arguments)
{
    int depth = 0;
    qsizetype end = arguments.size();
    WalkCode(arguments, 0, [&](qsizetype i, QChar c) {
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        else if (c == QLatin1Char(',') && depth == 0)
            end = i;
        return end == arguments.size();
    });
    return arguments.left(end).trimmed();
}

QString Unescaped(QString literal)
{
    literal.replace(QLatin1String("\\\""), QLatin1String("\""));
    literal.replace(QLatin1String("\\\\"), QLatin1String("\\"));
    return literal;
}

const QString Literal = QStringLiteral(R"re("((?:[^"\\]|\\.)*)")re");

struct MessageScan {
    QSet<QString> ids;
    QStringList unresolved; // calls whose id the scan cannot tell
};

QString ReadText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The ids an argument names: its literals, and the literals that initialise
// the constants it names in `context` (a literal may be split into adjacent pieces).
QStringList IdsNamedBy(const QString& argument, const QString& context)
{
    static const QRegularExpression literal(Literal);
    static const QRegularExpression identifier(QStringLiteral(R"(\b[A-Za-z_]\w*\b)"));
    QStringList ids;
    for (auto l = literal.globalMatch(argument); l.hasNext();)
        ids << Unescaped(l.next().captured(1)).trimmed();
    QString withoutLiterals = argument;
    withoutLiterals.remove(literal);
    for (auto i = identifier.globalMatch(withoutLiterals); i.hasNext();) {
        const QRegularExpression constant(
            QStringLiteral(R"(\b)") + i.next().captured()
            + QStringLiteral(R"re(\s*(?:=|\{|\()\s*QStringLiteral\(\s*((?:"(?:[^"\\]|\\.)*"\s*)+)\))re"));
        for (auto c = constant.globalMatch(context); c.hasNext();) {
            QString id;
            const QString pieces = c.next().captured(1);
            for (auto l = literal.globalMatch(pieces); l.hasNext();)
                id += Unescaped(l.next().captured(1));
            ids << id.trimmed();
        }
    }
    return ids;
}

// Every MessageText call of the program's sources. An argument names its id
// by a literal or by a constant of the file (or its header) that a literal
// initialises; a bare parameter only hands an id on. Anything else is
// reported, so a new way of building an id cannot slip past the check.
MessageScan ScanMessageIds()
{
    MessageScan scan;
    const QString root = qEnvironmentVariable("ZELMAR_SOURCE_DIR");
    const QRegularExpression call(QStringLiteral(R"(\bMessageText\s*\()"));
    const QRegularExpression bareName(QStringLiteral(R"(^[A-Za-z_]\w*$)"));
    for (const char* folder : {"core", "players", "library", "scheduler", "shell", "keyhook"}) {
        QDirIterator files(root + QLatin1Char('/') + QLatin1String(folder), {"*.cpp", "*.h"}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            const QString text = ReadText(path);
            const QString pair = path.endsWith(QLatin1String(".h")) ? path.chopped(2) + QStringLiteral(".cpp")
                                                                    : path.chopped(4) + QStringLiteral(".h");
            const QString context = text + ReadText(pair);
            for (auto m = call.globalMatch(text); m.hasNext();) {
                const QRegularExpressionMatch found = m.next();
                const QString argument = FirstArgument(Parenthesised(text, found.capturedEnd() - 1));
                // Declarations and definitions.
                if (argument.isEmpty() || argument.contains(QLatin1String("const ")))
                    continue;
                const QStringList ids = IdsNamedBy(argument, context);
                for (const QString& id : ids)
                    scan.ids.insert(id);
                const bool handsOn = bareName.match(argument).hasMatch()
                                     && context.contains(QRegularExpression(QStringLiteral(R"(const\s+QString\s*&\s*)")
                                                                            + argument + QStringLiteral(R"(\b)")));
                if (ids.isEmpty() && !handsOn)
                    scan.unresolved << QStringLiteral("%1:%2: MessageText(%3)")
                                           .arg(path.mid(root.size() + 1))
                                           .arg(text.left(found.capturedStart()).count(QLatin1Char('\n')) + 1)
                                           .arg(argument);
            }
        }
    }
    return scan;
}

// ---- The language files -------------------------------------------------------------------

// One language file read by the rules the program reads it with: sections and
// keys without regard to case, the value after the first "=".
struct LanguageFile {
    QStringList problems;                                   // what keeps the file from parsing cleanly
    std::map<QString, std::map<QString, QString>> sections; // lower-case section -> key -> value
    std::map<QString, QString> lowerKeys;                   // lower-case section/key -> key as written

    const std::map<QString, QString>& Section(const char* section) const
    {
        static const std::map<QString, QString> none;
        const auto found = sections.find(QString::fromLatin1(section).toLower());
        return found == sections.end() ? none : found->second;
    }
};

LanguageFile ReadLanguageFile(const QString& path)
{
    LanguageFile parsed;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        parsed.problems << QStringLiteral("missing");
        return parsed;
    }
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    if (utf8.hasError() || bytes.contains('\0'))
        parsed.problems << QStringLiteral("not UTF-8 text");
    if (!bytes.endsWith('\n'))
        parsed.problems << QStringLiteral("cut short: the last line has no line end");
    QString section;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int n = 0; n < lines.size(); ++n) {
        QString line = lines[n];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')))
            continue;
        const QString where = QStringLiteral("line %1: ").arg(n + 1);
        if (trimmed.startsWith(QLatin1Char('['))) {
            section = trimmed.mid(1, trimmed.indexOf(QLatin1Char(']')) - 1).trimmed().toLower();
            if (section != QLatin1String("translations") && section != QLatin1String("messages"))
                parsed.problems << where + QStringLiteral("unknown section ") + trimmed;
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (section.isEmpty() || eq <= 0) {
            parsed.problems << where + QStringLiteral("neither a section nor key=value: ") + line;
            continue;
        }
        const QString key = line.left(eq).trimmed();
        const QString lowered = section + QLatin1Char('/') + key.toLower();
        if (parsed.lowerKeys.count(lowered))
            parsed.problems << where + QStringLiteral("duplicate key ") + key;
        parsed.lowerKeys[lowered] = key;
        parsed.sections[section][key] = line.mid(eq + 1);
    }
    return parsed;
}

// The placeholders of a text (%1, %s, %d), in their order.
QStringList Placeholders(const QString& text)
{
    static const QRegularExpression placeholder(QStringLiteral(R"(%(\d+|s|d))"));
    QStringList found;
    for (auto m = placeholder.globalMatch(text); m.hasNext();)
        found << m.next().captured();
    return found;
}

// What one file lacks, holds too much of, or holds wrongly against the
// program's keys and the English file's texts; one line per fault.
QStringList FaultsOf(const LanguageFile& file, const QSet<QString>& properties, const QSet<QString>& messages,
                     const LanguageFile& english)
{
    QStringList faults = file.problems;
    auto compare = [&](const char* section, const QSet<QString>& wanted, bool isMessage) {
        const auto& values = file.Section(section);
        const auto& englishValues = english.Section(section);
        QStringList keys(wanted.begin(), wanted.end());
        keys.sort();
        for (const QString& key : keys) {
            const auto found = values.find(key);
            if (found == values.end()) {
                faults << QStringLiteral("missing [%1] %2").arg(QLatin1String(section), key);
                continue;
            }
            const auto englishFound = englishValues.find(key);
            const QString model = englishFound != englishValues.end() ? englishFound->second : key;
            if (found->second.trimmed().isEmpty() && !model.trimmed().isEmpty())
                faults << QStringLiteral("empty [%1] %2").arg(QLatin1String(section), key);
            if (Placeholders(found->second) != Placeholders(isMessage ? key : model))
                faults << QStringLiteral("placeholders differ in [%1] %2").arg(QLatin1String(section), key);
            if (key.endsWith(QLatin1String(".Items"))
                && SplitTranslationList(found->second, QStringLiteral(",")).size()
                       != SplitTranslationList(model, QStringLiteral(",")).size())
                faults << QStringLiteral("item count differs in [%1] %2").arg(QLatin1String(section), key);
        }
        for (const auto& [key, value] : values)
            if (!wanted.contains(key))
                faults << QStringLiteral("no longer used [%1] %2").arg(QLatin1String(section), key);
    };
    compare("translations", properties, false);
    compare("Messages", messages, true);
    return faults;
}

// ---- Captions and their room --------------------------------------------------------------

// The translated captions of a window that its controls cut, one line each.
QStringList CutCaptions(const TLanguage& language)
{
    QStringList cut;
    auto* window = qobject_cast<QWidget*>(language.parent());
    for (const QString& key : language.Properties()) {
        const QStringList parts = key.split(QLatin1Char('.'));
        if (parts.size() != 3 || parts[2] != QLatin1String("Caption"))
            continue;
        auto* control = window->findChild<QWidget*>(parts[1]);
        if (!control)
            continue;
        Reveal(control);
        if (!control->isVisible())
            continue;
        const QString caption = ReadTranslatableProperty(control, parts[2]);
        const std::optional<int> needed = NeededWidth(control, caption);
        if (needed && *needed > control->width())
            cut << QStringLiteral("%1 \"%2\" needs %3 px, has %4").arg(key, caption).arg(*needed).arg(control->width());
    }
    return cut;
}

// ---- The program's windows ----------------------------------------------------------------

// Every translation component of every window the start-up made.
std::vector<TLanguage*> AllLanguageComponents()
{
    std::vector<TLanguage*> all;
    for (QWidget* window : QApplication::topLevelWidgets())
        for (TLanguage* language : window->findChildren<TLanguage*>())
            all.push_back(language);
    return all;
}

QSet<QString> AllProperties()
{
    QSet<QString> properties;
    for (const TLanguage* language : AllLanguageComponents())
        for (const QString& line : language->Properties())
            if (!line.trimmed().isEmpty())
                properties.insert(line.trimmed());
    return properties;
}

// The program started as the start-up tests start it, its windows made and
// the settings loaded, with the seven files in its folder.
class LanguageFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const QString& language : LanguageNames)
            folder.CopyProgramDataFile(language + QStringLiteral(".lng"));
        startup::WriteSilentSettings(folder.Path());
        windows = std::make_unique<ProgramWindows>();
        windows->CreateWindows();
        ASSERT_TRUE(startup::SettingsLoaded());
    }

    void TearDown() override
    {
        windows.reset();
        CloseTestLog();
    }

    static void SetLanguage(const QString& language) { startup::SetLanguage(language); }

    TempProgramFolder folder;
    startup::MachineKeptAway machine;
    MessageBoxRecorder boxes;
    std::unique_ptr<ProgramWindows> windows;
};

TEST_F(LanguageFilesTest, EveryFileHoldsEveryTextOfTheProgramAndNothingElse)
{
    const MessageScan scan = ScanMessageIds();
    EXPECT_TRUE(scan.unresolved.isEmpty()) << "name the message by a literal or a constant:\n"
                                           << qPrintable(scan.unresolved.join(QLatin1Char('\n')));
    ASSERT_FALSE(scan.ids.isEmpty());
    const QSet<QString> properties = AllProperties();
    ASSERT_GT(properties.size(), 100);

    const LanguageFile english = ReadLanguageFile(LanguageFilePath(DefaultLanguage));
    for (const QString& language : LanguageNames) {
        const QStringList faults =
            FaultsOf(ReadLanguageFile(LanguageFilePath(language)), properties, scan.ids, english);
        EXPECT_TRUE(faults.isEmpty()) << qPrintable(language) << ".lng:\n  " << qPrintable(faults.join("\n  "));
    }
}

// A file that is missing, binary or cut short leaves the windows in English:
// the settings window keeps its texts and offers only the files that are there.
TEST_F(LanguageFilesTest, ABadFileLeavesTheEnglishTexts)
{
    SetLanguage(QStringLiteral("english"));
    auto* setButton = TheProgram().FMainZelmar->findChild<QPushButton*>(QStringLiteral("BLanguageSet"));
    const QString english = setButton->text();
    const QByteArray espanol = folder.ReadFile(QStringLiteral("espanol.lng"));
    auto* channelOne = TheProgram().FMainZelmar->findChild<QPushButton*>(QStringLiteral("BChannel1Device"));
    struct Case {
        const char* name;
        std::optional<QByteArray> bytes; // none: the file is removed
        const char* channelOne;          // the caption of a key before the cut
    } cases[] = {
        {"binary",
         QByteArray("\x7f"
                    "ELF\0\0\x01\x02",
                    8)
             + espanol,
         "Channel 1"},
        {"cut short", espanol.left(espanol.indexOf("[translations]")), "Channel 1"},
        {"missing", std::nullopt, "Channel 1"},
        // The lines before the cut are translated; the cut line and the rest keep their English.
        {"cut inside a key", espanol.left(espanol.indexOf("FMainZelmar.BLanguageSet.Caption") + 20), "Canal 1"},
    };
    for (const Case& c : cases) {
        TLanguage* language = TheProgram().FMainZelmar->LangMain();
        QFile::remove(folder.FilePath(QStringLiteral("espanol.lng")));
        if (c.bytes)
            folder.WriteFile(QStringLiteral("espanol.lng"), *c.bytes);
        language->SetLanguageFile(folder.FilePath(QStringLiteral("espanol.lng")));
        language->Translate();
        EXPECT_EQ(setButton->text(), english) << c.name;
        EXPECT_EQ(channelOne->text(), c.channelOne) << c.name;
        EXPECT_EQ(language->MessageText(QStringLiteral("are_you_ok")), QStringLiteral("are_you_ok")) << c.name;
    }
    for (const char* gone : {"espanol.lng", "galego.lng"})
        QFile::remove(folder.FilePath(QString::fromLatin1(gone)));
    TheProgram().FMainZelmar->ApplyLanguage(QStringLiteral("english"));
    const auto* list = TheProgram().FMainZelmar->findChild<QListWidget*>(QStringLiteral("LBLanguages"));
    QStringList listed;
    for (int i = 0; i < list->count(); ++i)
        listed << list->item(i)->text();
    EXPECT_EQ(listed, (QStringList{"bable", "catala", "english", "francais", "portugues"}));
}

// Each registered window shows its first caption in the new language.
TEST_F(LanguageFilesTest, SetLanguageRetranslatesEveryWindowThatTakesItAtOnce)
{
    const std::vector<TLanguage*> registered = TheProgram().Languages.Languages();
    ASSERT_GE(registered.size(), 7u);
    for (const QString& language : LanguageNames) {
        SetLanguage(language);
        const LanguageFile file = ReadLanguageFile(LanguageFilePath(language));
        const auto& values = file.Section("translations");
        for (TLanguage* component : registered) {
            EXPECT_EQ(component->LanguageFile(), folder.FilePath(language + QStringLiteral(".lng")));
            // The first caption: its text is the file's, whatever the window was in before.
            QString shownKey;
            for (const QString& key : component->Properties()) {
                const QStringList parts = key.split(QLatin1Char('.'));
                if (parts.size() != 3 || parts[2] != QLatin1String("Caption"))
                    continue;
                QObject* window = component->parent();
                QObject* control = window->findChild<QObject*>(parts[1]);
                const auto value = values.find(key);
                if (!control || value == values.end() || value->second.trimmed().isEmpty())
                    continue;
                shownKey = key;
                EXPECT_EQ(ReadTranslatableProperty(control, parts[2]).trimmed(), value->second.trimmed())
                    << qPrintable(language + ": " + key);
                break;
            }
            // A window may translate nothing but its messages (the program warning box).
            EXPECT_TRUE(!shownKey.isEmpty() || component->Properties().isEmpty())
                << qPrintable(component->parent()->objectName());
        }
    }
}

// Their titles follow too, though their first show set them in the language before.
TEST_F(LanguageFilesTest, SetLanguageRetitlesEveryWindowThatTakesItAtOnce)
{
    const Program& program = TheProgram();
    const struct {
        QWidget* window;
        const char* message; // the title is the prefix, " - ", the message's text and the ending
        const char* ending;
    } titled[] = {{program.FFolders, "Folders", ""},
                  {program.FCombinations, "combinations", ""},
                  {program.FSearchFiles, "searching files", ""},
                  {program.FFontsColorsChoose, "fonts", ""},
                  {program.FProgramationMain, "Programation", ""},
                  {program.FProgramationEditProgram, "Program Editor", ""},
                  {program.FProgramationMsg, "Warning", ""},
                  {program.ChannelWindows[1], "channel", " 1"},
                  {program.ChannelWindows[3], "channel", " 3"}};
    SetLanguage(DefaultLanguage);
    for (const auto& t : titled) {
        ASSERT_NE(t.window, nullptr) << t.message;
        t.window->show();
    }
    QCoreApplication::processEvents();
    for (const QString& language : LanguageNames) {
        SetLanguage(language);
        const LanguageFile file = ReadLanguageFile(LanguageFilePath(language));
        const auto& messages = file.Section("Messages");
        for (const auto& t : titled)
            EXPECT_EQ(t.window->windowTitle(), TitlePrefix + QStringLiteral(" - ")
                                                   + messages.at(QString::fromLatin1(t.message)).trimmed()
                                                   + QString::fromLatin1(t.ending))
                << qPrintable(language);
    }
    for (const auto& t : titled)
        t.window->hide();
}

// Every translated caption fits its control in every language, on the pages
// the windows show it on.
TEST_F(LanguageFilesTest, EveryCaptionFitsItsControlInEveryLanguage)
{
    const std::vector<TLanguage*> registered = TheProgram().Languages.Languages();
    for (const QString& language : LanguageNames) {
        SetLanguage(language);
        for (TLanguage* component : AllLanguageComponents()) {
            if (std::find(registered.begin(), registered.end(), component) == registered.end()) {
                component->SetLanguageFile(LanguageFilePath(language));
                component->Translate();
            }
            auto* window = qobject_cast<QWidget*>(component->parent());
            // Saved places and arrangements may make a window smaller than
            // its controls want; the check is for the room the layout asks.
            window->show();
            // Nested layouts learn of the new captions' sizes from their events.
            QCoreApplication::processEvents();
            if (TFClock* clock = TheProgram().FClock; window == clock) {
                // The clock sizes itself: its options open as wide as they need.
                if (clock->OptionsShown())
                    clock->BClockOptionsClick();
                clock->BClockOptionsClick();
            } else {
                window->resize(window->size().expandedTo(window->minimumSizeHint()));
            }
            const QStringList cut = CutCaptions(*component);
            EXPECT_TRUE(cut.isEmpty()) << qPrintable(language) << ":\n  " << qPrintable(cut.join("\n  "));
        }
    }
}

} // namespace
