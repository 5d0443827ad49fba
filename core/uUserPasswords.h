#pragma once

#include <QByteArray>
#include <QString>
#include <array>

// Passwords of the users file ("users.dat", one section per user, key
// "password"), user names, and the helpers that give a user a settings folder.
//
// A new password is stored as a salted, deliberately slow hash (an Argon2id
// text of the form "$argon2id$v=19$..."), so reading the users file reveals no
// password. The older scrambled form (a 16-bit rolling-key scramble written as
// Base64) is still understood by CheckPassword, so a users file written that
// way keeps its logins; PasswordNeedsRehash tells the caller to store a hash
// in its place after a successful login.

// The Base64 alphabet: "A".."Z", "a".."z", "0".."9", "+", "/" and the pad "=".
extern std::array<char, 66> Base64Table;
void InitBase64Table();

// Base64 of count bytes. After every 17 groups on the first line and 18 on
// each further line a CR LF starts a new line; none follows the last group.
QString EncodeBase64(const unsigned char* bytes, qsizetype count);
QString EncodeBase64(const QByteArray& bytes);

// The starting key of every scramble.
constexpr quint16 PasswordScrambleKey = 0x6C3B;

// The scrambled form of a password (its UTF-8 bytes) from a 16-bit key, as Base64.
QString ScramblePassword(const QString& password, quint16 key = PasswordScrambleKey);

// The text to store for a new password: an Argon2id hash with a random salt.
// Empty only when the hash could not be computed (out of memory).
QString HashPassword(const QString& password);

// True exactly when password is the one stored: verified against a hash, or
// for the older scrambled form compared as exact, case-sensitive text (line
// breaks left by long passwords ignored). userName takes no part.
bool CheckPassword(const QString& userName, const QString& password, const QString& stored);

// True when the stored text is not a current hash and should be replaced.
bool PasswordNeedsRehash(const QString& stored);

// Names that would leave the "users/" folder or break the users file are
// refused: empty, "/", "\", "..", "[", "]", "=", control characters, or blanks
// around the name (the INI file would trim them away). Returns the message to
// show (an English text, also a [Messages] key of the language files), empty
// when the name is fine.
QString UserNameError(const QString& userName);

// The user's own folder: program folder + "users/" + name + "/"; empty for a
// refused name.
QString UserFolderPath(const QString& userName);

// Creates the folder and its missing parents. False for an empty path, a path
// shorter than 3 characters, a folder that already exists, a path without a
// parent, or when creating fails. A relative path is taken in the program folder.
bool CreateFolder(const QString& path);

// Copies source over dest (replaced as a whole, so a failed copy never leaves
// half a file). False when the source cannot be read or dest cannot be written;
// then dest is left as it was.
bool CopyFileTo(const QString& source, const QString& dest);
