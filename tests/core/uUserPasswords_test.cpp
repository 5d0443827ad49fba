/*
 * Tests the password and user-folder helpers that a user's login and profile rest on: the
 * line-broken Base64 encoder, the keyed scrambling of older stored passwords, the salted Argon2id
 * hashes, user name checks, folder creation, file copying and the masked password box. Several
 * tests work inside a TempProgramFolder, so relative paths and UserFolderPath resolve under a
 * throwaway program folder. The dialog tests queue their actions with WhenBoxShows before opening
 * the box, because the box's exec() blocks until those actions close it.
 */
#include "core/uUserPasswords.h"
#include "core/IniFile.h"
#include "core/widgets/PasswordInputDialog.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>
#include <functional>

namespace {

// Gives count varied but repeatable bytes, e.g. 11, 48, 85 for i = 0, 1, 2, so that every Base64
// group differs and the padding cases are reached.
QByteArray Bytes(int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes.append(char((i * 37 + 11) & 0xFF));
    return bytes;
}

// Strips the CRLF breaks the encoder adds, so its text compares with Qt's toBase64, which has
// none.
QString Unbroken(QString text)
{
    return text.remove("\r\n");
}

} // namespace

TEST(EncodeBase64, IsStandardBase64ApartFromLineBreaks)
{
    EXPECT_EQ(Base64Table.size(), 66u);
    EXPECT_EQ(QString(Base64Table.data()), "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=");
    // Every length from 0 to 120 covers the three padding remainders and several line breaks.
    for (int count = 0; count <= 120; ++count) {
        const QByteArray bytes = Bytes(count);
        EXPECT_EQ(Unbroken(EncodeBase64(bytes)), QString::fromLatin1(bytes.toBase64())) << count;
    }
    EXPECT_EQ(EncodeBase64(QByteArray("M")), "TQ==");
    EXPECT_EQ(EncodeBase64(QByteArray("Ma")), "TWE=");
    EXPECT_EQ(EncodeBase64(nullptr, 5), "");
}

// Each 3-byte group gives 4 characters: 51 bytes give 17 groups, so 68 characters; a 52nd byte
// opens a second line of 4 padded characters; 105 bytes give 17 + 18 groups.
TEST(EncodeBase64, FirstLineHolds17GroupsAndLaterLines18)
{
    const struct {
        int bytes;
        QList<int> lineLengths;
    } cases[] = {
        {0, {}},
        {51, {68}},
        {52, {68, 4}},
        {105, {68, 72}}, // 17 + 18 groups: no line break after the last group
        {106, {68, 72, 4}},
    };
    for (const auto& c : cases) {
        const QString text = EncodeBase64(Bytes(c.bytes));
        QList<int> lengths;
        // Splitting an empty text would give one empty line and so the list {0} where {} is
        // expected.
        if (!text.isEmpty())
            for (const QString& line : text.split("\r\n"))
                lengths << line.size();
        EXPECT_EQ(lengths, c.lineLengths) << c.bytes;
        // A line break written as a bare LF, with no CRLF at all, fails here.
        EXPECT_FALSE(text.contains('\n') && !text.contains("\r\n")) << c.bytes;
    }
}

TEST(ScramblePassword, KeepsItsConstantsAndLength)
{
    EXPECT_EQ(ScramblePassword(""), "");
    // Stored scrambled passwords depend on the key and constants: this value must never change.
    EXPECT_EQ(ScramblePassword("secret"), "H6RsVeEK");
    // A different key gives different output for the same password.
    EXPECT_NE(ScramblePassword("secret", 0x1234), ScramblePassword("secret"));
    // The scrambled text decodes to as many bytes as the password has: 4 characters in, 4 bytes
    // out.
    EXPECT_EQ(QByteArray::fromBase64(ScramblePassword("abcd").toLatin1()).size(), 4);
    // Every byte takes part, however long the password.
    const QString longPassword(70, 'x');
    // Two 70-character passwords differing only in their last character must scramble differently.
    EXPECT_NE(ScramblePassword(longPassword), ScramblePassword(longPassword.left(69) + 'y'));
}

TEST(CheckPassword, HashesVerifyOnlyTheRightPassword)
{
    const QString stored = HashPassword("pässwort 1");
    ASSERT_TRUE(stored.startsWith("$argon2id$")) << qPrintable(stored);
    EXPECT_FALSE(stored.contains("pässwort"));
    EXPECT_NE(HashPassword("pässwort 1"), stored); // salted
    EXPECT_TRUE(CheckPassword("anna", "pässwort 1", stored));
    EXPECT_FALSE(CheckPassword("anna", "Pässwort 1", stored));
    EXPECT_FALSE(CheckPassword("anna", "", stored));
    // A stored hash cut short by one character no longer verifies.
    EXPECT_FALSE(CheckPassword("anna", "pässwort 1", stored.left(stored.size() - 1)));
    EXPECT_FALSE(PasswordNeedsRehash(stored));
    // An empty password hashed explicitly still verifies against itself.
    EXPECT_TRUE(CheckPassword("anna", "", HashPassword("")));
}

// The hash is written under "anna" and read back as "ANNA", so the section lookup is expected to
// ignore case, and the hash must come through the file unchanged.
TEST(CheckPassword, HashSurvivesTheUsersFile)
{
    TempProgramFolder folder;
    const QString usersFile = folder.FilePath("users.dat");
    {
        IniFile users(usersFile);
        users.WriteString("anna", "password", HashPassword("on air"));
        ASSERT_TRUE(users.UpdateFile());
    }
    IniFile users(usersFile);
    EXPECT_EQ(users.ReadSections(), QStringList{"anna"});
    EXPECT_TRUE(CheckPassword("anna", "on air", users.ReadString("ANNA", "password", "")));
}

TEST(CheckPassword, OlderScrambledValuesStillLogIn)
{
    const QString stored = ScramblePassword("secret");
    EXPECT_TRUE(CheckPassword("", "secret", stored));
    EXPECT_FALSE(CheckPassword("", "Secret", stored));
    EXPECT_FALSE(CheckPassword("", "secret", stored.toLower())); // compared with case
    // A scrambled value logs in but is reported as needing a new hash.
    EXPECT_TRUE(PasswordNeedsRehash(stored));
    // A user without a stored password logs in with an empty one only.
    EXPECT_TRUE(CheckPassword("", "", ""));
    EXPECT_FALSE(CheckPassword("", "x", ""));

    // A long password's line breaks become blanks in the one-line INI value and still match.
    TempProgramFolder folder;
    const QString longPassword(60, 'p');
    // 60 bytes make 20 groups, more than the 17 of the first line, so the scrambled value holds a
    // CRLF.
    ASSERT_TRUE(ScramblePassword(longPassword).contains("\r\n"));
    {
        IniFile users(folder.FilePath("users.dat"));
        users.WriteString("bob", "password", ScramblePassword(longPassword));
    }
    IniFile users(folder.FilePath("users.dat"));
    EXPECT_TRUE(CheckPassword("bob", longPassword, users.ReadString("bob", "password", "")));
}

// Each refused name yields a non-empty error text and an empty folder path; each accepted name
// maps to users/<name>/ under the program folder.
TEST(UserNames, NamesThatLeaveTheFolderOrBreakTheFileAreRefused)
{
    TempProgramFolder folder;
    for (const QString& bad : {QString(), QString("a/b"), QString("a\\b"), QString(".."), QString("x..y"),
                               QString("[admin"), QString("b]"), QString("a=b"), QString("tab\tname"),
                               QString("new\nline"), QString(" anna"), QString("anna "), QString("nul") + QChar(0)}) {
        EXPECT_FALSE(UserNameError(bad).isEmpty()) << qPrintable(bad);
        EXPECT_EQ(UserFolderPath(bad), "") << qPrintable(bad);
    }
    for (const QString& good : {QString("anna"), QString("Jose Luis"), QString("maría.o'neil"), QString("DJ-2")}) {
        EXPECT_EQ(UserNameError(good), "") << qPrintable(good);
        EXPECT_EQ(UserFolderPath(good), folder.Path() + "users/" + good + "/");
    }
}

TEST(CreateFolder, MakesTheUserFolderOnce)
{
    TempProgramFolder folder;
    const QString annaFolder = UserFolderPath("anna");
    // Returns true only when it made the folder; an existing folder, an empty path, "/a" or a path
    // through a file all give false.
    EXPECT_TRUE(CreateFolder(annaFolder));
    EXPECT_TRUE(QFileInfo(annaFolder).isDir());
    EXPECT_FALSE(CreateFolder(annaFolder)); // exists already
    EXPECT_TRUE(CreateFolder("users/bob")); // relative to the program folder
    EXPECT_TRUE(QFileInfo(folder.FilePath("users/bob")).isDir());
    EXPECT_FALSE(CreateFolder(""));
    EXPECT_FALSE(CreateFolder("/a"));
    folder.WriteFile("afile", "x");
    EXPECT_FALSE(CreateFolder(folder.FilePath("afile/sub")));
}

TEST(CopyFileTo, ReplacesTheDestinationOrLeavesItAlone)
{
    TempProgramFolder folder;
    folder.WriteFile("Zelmarprof.ini", "[main]\r\nlanguage=galego\r\n");
    folder.WriteFile("users/anna/Zelmarprof.ini", "old content that is longer than the new");
    // The destination is longer than the source, so an equal result shows it was replaced whole,
    // with no leftover tail.
    EXPECT_TRUE(CopyFileTo(folder.FilePath("Zelmarprof.ini"), folder.FilePath("users/anna/Zelmarprof.ini")));
    EXPECT_EQ(folder.ReadFile("users/anna/Zelmarprof.ini"), "[main]\r\nlanguage=galego\r\n");

    // A missing source gives false and must not leave an empty destination behind.
    EXPECT_FALSE(CopyFileTo(folder.FilePath("missing.ini"), folder.FilePath("copy.ini")));
    EXPECT_FALSE(QFileInfo::exists(folder.FilePath("copy.ini")));
    EXPECT_FALSE(CopyFileTo(folder.FilePath("Zelmarprof.ini"), folder.FilePath("no/such/folder/x.ini")));
}

namespace {

// Acts on the password box once it is up, then lets exec() return.
void WhenBoxShows(std::function<void(TPasswordInputDialog*)> act)
{
    // A zero-delay timer runs from the event loop that the box's exec() spins, so the box is the
    // active modal widget by then; it must be queued before the box is opened.
    QTimer::singleShot(0, [act] {
        auto* box = qobject_cast<TPasswordInputDialog*>(QApplication::activeModalWidget());
        // A failed ASSERT here only leaves the lambda, so the box stays open and the test then
        // blocks.
        ASSERT_NE(box, nullptr);
        act(box);
    });
}

} // namespace

// PasswordInputBox returns the edited text on accept and an empty string on reject;
// PasswordInputQuery returns false on close and leaves its value as it was.
TEST(PasswordInputBox, MasksTheTextAndAnswersOkOrCancel)
{
    WhenBoxShows([](TPasswordInputDialog* box) {
        EXPECT_EQ(box->windowTitle(), "New user");
        QLineEdit* edit = box->Edit();
        EXPECT_EQ(edit->text(), "start");
        EXPECT_EQ(edit->selectedText(), "start");
        EXPECT_EQ(edit->maxLength(), 255);
        edit->setText("abc");
        // Three typed characters show as three asterisks, so the text is masked.
        EXPECT_EQ(edit->displayText(), "***");
        box->accept();
    });
    EXPECT_EQ(PasswordInputBox("New user", "Please reenter the password", "start"), "abc");

    WhenBoxShows([](TPasswordInputDialog* box) {
        box->Edit()->setText("typed");
        box->reject();
    });
    EXPECT_EQ(PasswordInputBox("New user", "Please reenter the password", ""), "");

    QString value = "kept";
    WhenBoxShows([](TPasswordInputDialog* box) { box->close(); });
    EXPECT_FALSE(PasswordInputQuery("New user", "Please reenter the password", value));
    EXPECT_EQ(value, "kept");
}
