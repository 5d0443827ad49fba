/*
 * Reads an INI file into sections of lines, answers typed lookups with case-insensitive section
 * and key names, and writes the file back whole. Reload fills the sections through Parse, and each
 * write marks the file modified. UpdateFile, which the destructor also calls when anything
 * changed, serialises the sections and saves them. Each line keeps its original bytes until it is
 * changed, so untouched lines are written back exactly as read, whatever their encoding. Changed
 * and new lines are written as UTF-8. A file that could not be read is not written over.
 */
#include "core/IniFile.h"

#include "core/RegularFile.h"
#include "core/TextFiles.h"
#include "core/WholeFileSave.h"

#include <QFile>
#include <limits>

namespace {

bool SameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

const QByteArray LineEnd = QByteArrayLiteral("\r\n");

} // namespace

bool ParseIniInteger(const QString& text, qint64& value)
{
    QString t = text.trimmed();
    bool negative = false;
    // A sign may come before a hex prefix: "-0x10" gives -16 and "+$1F" gives 31.
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negative = t.startsWith(QLatin1Char('-'));
        t = t.mid(1);
    }
    int base = 10;
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        t = t.mid(2);
    } else if (t.startsWith(QLatin1Char('$'))) {
        base = 16;
        t = t.mid(1);
    }
    if (t.isEmpty())
        return false;
    bool ok = false;
    const qulonglong magnitude = t.toULongLong(&ok, base);
    if (!ok)
        return false;
    // Hexadecimal texts are bit patterns: "$FFFFFFFF" is -1 as a 32-bit value.
    if (base == 16 && !negative && magnitude <= 0xFFFFFFFFull && t.size() <= 8) {
        value = static_cast<qint32>(static_cast<quint32>(magnitude));
        return true;
    }
    // A minus sign allows one more. "-9223372036854775808" has the magnitude 2^63, and 0 -
    // magnitude wraps to the qint64 minimum.
    const qulonglong limit =
        negative ? qulonglong(std::numeric_limits<qint64>::max()) + 1 : qulonglong(std::numeric_limits<qint64>::max());
    if (magnitude > limit)
        return false;
    value = negative ? qint64(0 - magnitude) : qint64(magnitude);
    return true;
}

IniFile::IniFile(const QString& fileName) : fileName_(fileName)
{
    Reload();
}

IniFile::~IniFile()
{
    // Pending changes are saved here, but the result is not looked at. A caller that needs the
    // outcome calls UpdateFile itself first.
    if (modified_)
        UpdateFile();
}

void IniFile::Reload()
{
    // Everything is reset first, so a missing file leaves an empty file that later writes can fill
    // and save. Only a refused open or a failed read sets readFailed_, which makes UpdateFile
    // refuse.
    sections_.clear();
    modified_ = false;
    wasRead_ = false;
    readFailed_ = false;
    QFile file;
    switch (OpenRegularFile(fileName_, file)) {
    case RegularFileOpen::Opened: {
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError) {
            readFailed_ = true;
            return;
        }
        Parse(bytes);
        wasRead_ = true;
        return;
    }
    case RegularFileOpen::Refused:
        readFailed_ = true;
        break;
    case RegularFileOpen::Missing:
        break;
    }
}

// Each line is decoded on its own: one line written by an older Windows tool
// must not turn the UTF-8 of every other line into mojibake at the next save.
void IniFile::Parse(const QByteArray& bytes)
{
    // The first section has no header and holds the lines before any header. FindSection never
    // returns it, since it matches only sections that have a header.
    sections_.push_back(Section{});
    const QList<QByteArray> lines = bytes.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        QByteArray bytesOfLine = lines[i];
        if (bytesOfLine.endsWith('\r'))
            bytesOfLine.chop(1);
        if (i == lines.size() - 1 && bytesOfLine.isEmpty())
            break; // the newline that ends the last line starts no line of its own
        const QString raw = DecodeText(bytesOfLine);
        const QString t = raw.trimmed();
        // A header needs a ']' after the '['. So "[]" is a header with an empty name, while a lone
        // "[" stays an ordinary line.
        if (t.startsWith(QLatin1Char('['))) {
            const int close = t.indexOf(QLatin1Char(']'));
            if (close > 0) {
                sections_.push_back(Section{t.mid(1, close - 1).trimmed(), raw, bytesOfLine, {}});
                continue;
            }
        }
        Line line{raw, {}, {}, bytesOfLine};
        const int eq = raw.indexOf(QLatin1Char('='));
        // A key needs text before the '='. Lines starting with ';' and lines like "=x" keep no key
        // and are written back unchanged.
        if (!t.startsWith(QLatin1Char(';')) && eq > 0) {
            line.key = raw.left(eq).trimmed();
            line.value = raw.mid(eq + 1).trimmed();
        }
        sections_.back().lines.push_back(line);
    }
}

QByteArray IniFile::Serialise() const
{
    QByteArray out;
    for (const Section& s : sections_) {
        if (!s.header.isEmpty())
            out += (s.rawHeader.isNull() ? s.header.toUtf8() : s.rawHeader) + LineEnd;
        for (const Line& l : s.lines) {
            // Kept bytes win. WriteString clears raw when it changes a value, so only changed or
            // new lines are encoded again.
            if (!l.raw.isNull())
                out += l.raw;
            else if (l.key.isEmpty())
                out += l.text.toUtf8();
            else
                out += (l.key + QLatin1Char('=') + l.value).toUtf8();
            out += LineEnd;
        }
    }
    return out;
}

IniFile::Section* IniFile::FindSection(const QString& name)
{
    // With duplicate names, the first match answers both reads and writes.
    for (Section& s : sections_)
        if (!s.header.isEmpty() && SameName(s.name, name))
            return &s;
    return nullptr;
}

const IniFile::Section* IniFile::FindSection(const QString& name) const
{
    // The non-const lookup changes nothing, so the const one reuses it.
    return const_cast<IniFile*>(this)->FindSection(name);
}

const IniFile::Line* IniFile::FindKey(const Section& s, const QString& key)
{
    for (const Line& l : s.lines)
        if (!l.key.isEmpty() && SameName(l.key, key))
            return &l;
    return nullptr;
}

QString IniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const Section* s = FindSection(section);
    if (!s)
        return defaultValue;
    const Line* l = FindKey(*s, key);
    return l ? l->value : defaultValue;
}

qint64 IniFile::ReadInt64(const QString& section, const QString& key, qint64 defaultValue) const
{
    qint64 value = 0;
    if (!ParseIniInteger(ReadString(section, key, QString()), value))
        return defaultValue;
    return value;
}

int IniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const
{
    // The default goes through ReadInt64 too, so a missing or unparsable value returns it
    // unchanged. A value outside int, such as 4294967296, also gives the default.
    const qint64 v = ReadInt64(section, key, defaultValue);
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return defaultValue;
    return int(v);
}

bool IniFile::ReadBool(const QString& section, const QString& key, bool defaultValue) const
{
    // Any non-zero integer is true and "0" is false. Text that is no integer, such as "yes", gives
    // the default.
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void IniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    // A value is one line: a line break inside it would start a new key on the next read.
    QString clean = value;
    clean.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    clean = clean.trimmed();

    Section* s = FindSection(section);
    if (!s) {
        // The new section is appended after all the others, and its header uses the caller's
        // spelling of the name.
        sections_.push_back(Section{section, QLatin1Char('[') + section + QLatin1Char(']'), {}, {}});
        s = &sections_.back();
    }
    for (Line& l : s->lines) {
        if (!l.key.isEmpty() && SameName(l.key, key)) {
            // Writing the value a key already has leaves modified_ as it was, so the destructor
            // does not save a file in which nothing changed.
            if (l.value != clean) {
                l.value = clean;
                l.raw = QByteArray();
                modified_ = true;
            }
            return;
        }
    }
    // New keys go after the section's last key, before any trailing blank lines.
    auto pos = s->lines.end();
    // For example, the lines "a=1", "", "" put the new key right after "a=1". A comment line stops
    // the walk, since its text is not blank.
    while (pos != s->lines.begin() && std::prev(pos)->key.isEmpty() && std::prev(pos)->text.trimmed().isEmpty())
        --pos;
    s->lines.insert(pos, Line{QString(), key, clean, {}});
    modified_ = true;
}

void IniFile::WriteInteger(const QString& section, const QString& key, qint64 value)
{
    WriteString(section, key, QString::number(value));
}

void IniFile::WriteBool(const QString& section, const QString& key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::SectionExists(const QString& section) const
{
    return FindSection(section) != nullptr;
}

bool IniFile::ValueExists(const QString& section, const QString& key) const
{
    const Section* s = FindSection(section);
    return s && FindKey(*s, key);
}

QStringList IniFile::ReadSections() const
{
    QStringList names;
    for (const Section& s : sections_)
        if (!s.header.isEmpty() && !names.contains(s.name, Qt::CaseInsensitive))
            names << s.name;
    return names;
}

QStringList IniFile::ReadSection(const QString& section) const
{
    QStringList keys;
    if (const Section* s = FindSection(section))
        for (const Line& l : s->lines)
            if (!l.key.isEmpty() && !keys.contains(l.key, Qt::CaseInsensitive))
                keys << l.key;
    return keys;
}

QStringList IniFile::ReadSectionValues(const QString& section) const
{
    QStringList pairs;
    if (const Section* s = FindSection(section))
        for (const Line& l : s->lines)
            if (!l.key.isEmpty())
                pairs << l.key + QLatin1Char('=') + l.value;
    return pairs;
}

QStringList IniFile::ReadSectionLines(const QString& section) const
{
    QStringList lines;
    const Section* s = FindSection(section);
    if (!s)
        return lines;
    for (const Line& l : s->lines) {
        // Key lines are rebuilt as key=value, other lines are trimmed, and blank lines and ';'
        // lines are skipped.
        const QString text = l.key.isEmpty() ? l.text.trimmed() : l.key + QLatin1Char('=') + l.value;
        if (!text.isEmpty() && !text.startsWith(QLatin1Char(';')))
            lines << text;
    }
    return lines;
}

void IniFile::EraseSection(const QString& section)
{
    // Every section with that name is removed, not just the first one that FindSection would find.
    for (auto it = sections_.begin(); it != sections_.end();) {
        if (!it->header.isEmpty() && SameName(it->name, section)) {
            it = sections_.erase(it);
            modified_ = true;
        } else {
            ++it;
        }
    }
}

void IniFile::DeleteKey(const QString& section, const QString& key)
{
    Section* s = FindSection(section);
    if (!s)
        return;
    // Only the first matching key is removed. A duplicate further down stays and then answers
    // reads.
    for (auto it = s->lines.begin(); it != s->lines.end(); ++it) {
        if (!it->key.isEmpty() && SameName(it->key, key)) {
            s->lines.erase(it);
            modified_ = true;
            return;
        }
    }
}

bool IniFile::Fail(const QString& error)
{
    lastError_ = error;
    return false;
}

bool IniFile::UpdateFile()
{
    lastError_.clear();
    // After a failed read, sections_ holds only what was written since. Saving it would replace
    // the file's content with just that.
    if (readFailed_)
        return Fail(QStringLiteral("The file could not be read, so it is not written over"));
    QString error;
    if (!SaveWholeFile(fileName_, Serialise(), error))
        return Fail(error);
    // On failure, modified_ stays set, so the destructor tries the save again.
    modified_ = false;
    return true;
}
