/*
 * Checks and stores user passwords and checks user names and their folders. New passwords are
 * hashed into libsodium's Argon2 string form. A stored value not starting with "$argon2" is taken
 * as the older scrambled form: a key-driven byte scramble written as line-broken Base64. It is
 * compared after both sides lose their breaks and blanks. PasswordNeedsRehash tells callers when a
 * stored value should be replaced by a fresh hash, and plaintext passwords pass only through
 * SecretBytes, which zeroes its bytes when destroyed.
 */
#include "core/uUserPasswords.h"

#include "core/ProgramFolder.h"
#include "core/WholeFileSave.h"

#include <sodium.h>
#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";
// Index of the padding sign, the last character of the alphabet in Base64Table.
constexpr int kPad = 64;
// A CR LF goes into the output whenever the group counter reaches this value.
constexpr int kGroupsPerLine = 18;

// The scramble's key update; once chosen these never change, since every
// scrambled password depends on them.
constexpr quint16 kScrambleMultiplier = 0x8D2F;
constexpr quint16 kScrambleAddend = 0x4A95;

const QString kUserNameMessage = QStringLiteral(
    "A user name must not be empty, begin or end with a blank, nor hold a slash, a backslash, two dots, "
    "square brackets, an equals sign or control characters");

// sodium_init runs once and its result is kept, a negative value meaning failure, so every later
// call gets the same answer.
bool SodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Password bytes that are wiped when they go out of scope.
class SecretBytes {
public:
    explicit SecretBytes(const QString& text) : bytes_(text.toUtf8()) {}
    ~SecretBytes() { sodium_memzero(bytes_.data(), size_t(bytes_.size())); }
    // No copies, so one owner holds the bytes and wipes them once.
    SecretBytes(const SecretBytes&) = delete;
    SecretBytes& operator=(const SecretBytes&) = delete;
    const char* data() const { return bytes_.constData(); }
    unsigned long long size() const { return static_cast<unsigned long long>(bytes_.size()); }
    QByteArray& bytes() { return bytes_; }

private:
    QByteArray bytes_;
};

bool IsHash(const QString& stored)
{
    return stored.startsWith(QLatin1String("$argon2"));
}

// Blanks go too, so scrambled texts compare equal however they were split into lines.
QString WithoutLineBreaks(QString text)
{
    text.remove(QLatin1Char('\r')).remove(QLatin1Char('\n')).remove(QLatin1Char(' '));
    return text;
}

// crypto_pwhash_str_verify needs the hash string and its terminating zero to fit in
// crypto_pwhash_STRBYTES, so a longer stored value is refused before the call. A libsodium failure
// also reads as a wrong password.
bool VerifyHash(const QString& password, const QString& stored)
{
    const QByteArray hash = stored.toLatin1();
    if (!SodiumReady() || hash.size() >= crypto_pwhash_STRBYTES)
        return false;
    const SecretBytes secret(password);
    return crypto_pwhash_str_verify(hash.constData(), secret.data(), secret.size()) == 0;
}

bool HasForbiddenCharacter(const QString& name)
{
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char('[') || c == QLatin1Char(']')
            || c == QLatin1Char('=') || c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

} // namespace

// Built at static initialisation from the 65-character alphabet plus its terminating zero, 66
// bytes in all.
std::array<char, 66> Base64Table = [] {
    std::array<char, 66> table{};
    std::copy(std::begin(kBase64Alphabet), std::end(kBase64Alphabet), table.begin());
    return table;
}();

// Copies the alphabet in again, restoring the writable global table.
void InitBase64Table()
{
    std::copy(std::begin(kBase64Alphabet), std::end(kBase64Alphabet), Base64Table.begin());
}

QString EncodeBase64(const unsigned char* bytes, qsizetype count)
{
    QString out;
    if (!bytes || count <= 0)
        return out;
    // A rough size estimate so that appending seldom reallocates; the 8 covers the last partial
    // group.
    out.reserve(count / 3 * 4 + count / 27 * 2 + 8);
    int groups = 0;
    for (qsizetype i = 0; i < count; i += 3) {
        const qsizetype left = count - i;
        const unsigned b0 = bytes[i];
        const unsigned b1 = left > 1 ? bytes[i + 1] : 0;
        const unsigned b2 = left > 2 ? bytes[i + 2] : 0;
        if (++groups == kGroupsPerLine) {
            out += QLatin1String("\r\n");
            groups = 0;
        }
        out += QLatin1Char(Base64Table[b0 >> 2]);
        out += QLatin1Char(Base64Table[((b0 << 4) & 63) | (b1 >> 4)]);
        out += QLatin1Char(Base64Table[left > 1 ? ((b1 << 2) & 63) | (b2 >> 6) : kPad]);
        out += QLatin1Char(Base64Table[left > 2 ? (b2 & 63) : kPad]);
    }
    return out;
}

QString EncodeBase64(const QByteArray& bytes)
{
    return EncodeBase64(reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size());
}

// Each byte is XORed with the high byte of a 16-bit key, and the key is then updated from that
// scrambled byte and the old key. Every output byte therefore depends on all bytes before it. The
// result is Base64 encoded.
QString ScramblePassword(const QString& password, quint16 key)
{
    SecretBytes secret(password);
    QByteArray& out = secret.bytes(); // scrambled in place, then wiped with the password
    quint16 k = key;
    for (char& c : out) {
        const auto scrambled = static_cast<unsigned char>(static_cast<unsigned char>(c) ^ (k >> 8));
        c = static_cast<char>(scrambled);
        k = static_cast<quint16>((scrambled + k) * kScrambleMultiplier + kScrambleAddend);
    }
    return EncodeBase64(out);
}

// Gives an empty text when libsodium is not ready or hashing fails, so callers must treat an empty
// result as failure.
QString HashPassword(const QString& password)
{
    if (!SodiumReady())
        return {};
    const SecretBytes secret(password);
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, secret.data(), secret.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        return {};
    return QString::fromLatin1(hash);
}

// userName takes no part in the check; the scrambled form is made with ScramblePassword's default
// key.
bool CheckPassword(const QString& userName, const QString& password, const QString& stored)
{
    Q_UNUSED(userName);
    if (IsHash(stored))
        return VerifyHash(password, stored);
    return WithoutLineBreaks(ScramblePassword(password)) == WithoutLineBreaks(stored);
}

// A scrambled value, a libsodium failure or an over-long value counts as needing a new hash. So
// does an Argon2 hash whose limits differ from the interactive ones HashPassword uses.
bool PasswordNeedsRehash(const QString& stored)
{
    if (!IsHash(stored) || !SodiumReady())
        return true;
    const QByteArray hash = stored.toLatin1();
    if (hash.size() >= crypto_pwhash_STRBYTES)
        return true;
    return crypto_pwhash_str_needs_rehash(hash.constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
           != 0;
}

// trimmed() strips any leading or trailing whitespace, so such a name fails the comparison. A
// valid name gives an empty text.
QString UserNameError(const QString& userName)
{
    if (userName.isEmpty() || userName.trimmed() != userName || userName.contains(QLatin1String(".."))
        || HasForbiddenCharacter(userName))
        return kUserNameMessage;
    return {};
}

// An invalid name gives an empty path, so names with "..", slashes and the like never form a path
// under users/.
QString UserFolderPath(const QString& userName)
{
    if (!UserNameError(userName).isEmpty())
        return {};
    return AppFolder() + QStringLiteral("users/") + userName + QLatin1Char('/');
}

// After ResolveProgramPath and dropping one trailing slash, creates the last folder and any
// missing parents. It returns false for an empty path, a result shorter than three characters, a
// folder that already exists, or one with no slash. Example: "C:/a/b/" becomes "C:/a/b", its
// parent "C:/a/" is made first, then b.
bool CreateFolder(const QString& path)
{
    if (path.isEmpty())
        return false;
    QString folder = ResolveProgramPath(path);
    if (folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    if (folder.size() < 3 || QFileInfo::exists(folder))
        return false;
    const QString parent = folder.left(folder.lastIndexOf(QLatin1Char('/')) + 1);
    if (parent.isEmpty() || parent == folder)
        return false;
    return QDir().mkpath(parent) && QDir().mkdir(folder);
}

// The reason for a failed copy is dropped and only success is reported; an existing dest is
// replaced.
bool CopyFileTo(const QString& source, const QString& dest)
{
    QString error;
    return CopyWholeFile(source, dest, WholeFileSave::Existing::Replace, error);
}
