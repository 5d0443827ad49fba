#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// An INI file with the rules of Windows profile files, which every settings,
// language, user and sidecar file of the program follows:
// - section and key names match without regard to case; the first match wins;
// - values are kept verbatim (surrounding blanks trimmed, nothing unescaped);
// - booleans are written "0"/"1", integers in decimal;
// - lines the program does not know (other keys, comments) survive a save.
//
// The file is read once on construction; writes change the copy in memory and
// reach the disk through UpdateFile(), which replaces the file whole or not at
// all (WholeFileSave), so neither a crash nor a full disk leaves half a file.
// The destructor writes pending changes too, but only UpdateFile() tells
// whether the write succeeded.
//
// A save never makes the file worse: a failed write (a full disk) leaves the
// old file whole, a file that exists but could not be read is never saved
// over, and every line the program did not change keeps its bytes, whatever
// their encoding (each line is read as UTF-8 when it is valid UTF-8, else as
// Windows-1252).
class IniFile {
public:
    explicit IniFile(const QString& fileName);
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    const QString& FileName() const { return fileName_; }
    // True when the file existed and could be read on construction (or Reload).
    bool WasRead() const { return wasRead_; }
    // True when something of the file's name exists but could not be read (no
    // access, a pipe, a folder): UpdateFile() refuses to write over it.
    bool ReadFailed() const { return readFailed_; }

    QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;
    int ReadInteger(const QString& section, const QString& key, int defaultValue) const;
    qint64 ReadInt64(const QString& section, const QString& key, qint64 defaultValue) const;
    bool ReadBool(const QString& section, const QString& key, bool defaultValue) const;

    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, qint64 value);
    void WriteBool(const QString& section, const QString& key, bool value);

    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    QStringList ReadSections() const;
    // Key names of a section in file order (first spelling of each key).
    QStringList ReadSection(const QString& section) const;
    // "key=value" lines of a section in file order.
    QStringList ReadSectionValues(const QString& section) const;
    // Every line of a section that is neither blank nor a comment, trimmed, in
    // file order, with or without "=" (a list kept one entry a line).
    QStringList ReadSectionLines(const QString& section) const;
    void EraseSection(const QString& section);
    void DeleteKey(const QString& section, const QString& key);

    // Writes pending changes. False (with LastError()) when the file could not be written.
    bool UpdateFile();
    bool IsModified() const { return modified_; }
    const QString& LastError() const { return lastError_; }
    // Drops unsaved changes and reads the file again.
    void Reload();

private:
    struct Line {
        QString text; // the line as read, for lines that are not key=value
        QString key;  // empty for comments, blanks and section headers
        QString value;
        QByteArray raw; // the line's bytes as read; null once the program changed the line
    };
    struct Section {
        QString name;   // empty name: lines before the first section header
        QString header; // the header line as read
        QByteArray rawHeader;
        std::vector<Line> lines;
    };

    Section* FindSection(const QString& name);
    const Section* FindSection(const QString& name) const;
    static const Line* FindKey(const Section& s, const QString& key);
    void Parse(const QByteArray& bytes);
    QByteArray Serialise() const;
    bool Fail(const QString& error);

    QString fileName_;
    std::vector<Section> sections_;
    bool wasRead_ = false;
    bool readFailed_ = false;
    bool modified_ = false;
    QString lastError_;
};

// Parses an integer the way the settings reader always has: optional blanks and
// sign, decimal, or hexadecimal after "0x" or "$". False when the text is not a
// whole number (trailing junk included) or does not fit.
bool ParseIniInteger(const QString& text, qint64& value);
