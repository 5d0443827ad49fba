/*
 * Builds and reads the desktop's hand-over macros. A start given the enqueue option yields its
 * files, which OpenMacros packs into pieces of [Open("file")] macros sized for one hand-over each.
 * The running instance splits received text into lines and macros with SplitMacros, and
 * OpenMacroFile takes each named file out; FilesOfMacros chains these in order. No state is kept
 * between calls.
 */
#include "shell/uDDE.h"

#include "core/TextFiles.h"

namespace {

const QString OpenMacroStart = QStringLiteral("[Open(");
const QString MacroJoint = QStringLiteral("][");
constexpr QChar Quote = u'"';

// Blanks and control characters, which a macro loses at both ends.
bool IsBlankOrControl(QChar c)
{
    // Every code unit from 0 up to the space (32) counts, so tabs, line ends and NUL are stripped
    // alike.
    return c.unicode() <= u' ';
}

QString WithoutBlanksAround(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && IsBlankOrControl(text.at(first)))
        ++first;
    while (last > first && IsBlankOrControl(text.at(last - 1)))
        --last;
    return text.mid(first, last - first);
}

} // namespace

std::optional<QList<QByteArray>> FilesToEnqueue(const QList<QByteArray>& arguments)
{
    if (arguments.size() < 2 || arguments.at(1) != EnqueueOption)
        return std::nullopt;
    // With only the program name and the option this is an empty list, which still marks a start
    // that queues.
    return arguments.mid(2);
}

QStringList ArgumentsWithFileToOpen(const QStringList& arguments)
{
    if (arguments.size() >= 2 && arguments.at(1) == QLatin1String(EnqueueOption))
        return arguments.mid(0, 1);
    return arguments;
}

QList<QByteArray> OpenMacros(const QList<QByteArray>& files, qsizetype maxBytes)
{
    QList<QByteArray> pieces{QByteArray()};
    for (const QByteArray& file : files) {
        const QByteArray macro = "[Open(\"" + file + "\")]";
        // A new piece starts only once the current one holds a macro, so an oversized macro fills
        // an empty piece alone; with maxBytes 20 and 12-byte macros, each piece holds one.
        if (!pieces.last().isEmpty() && pieces.last().size() + macro.size() > maxBytes)
            pieces.append(QByteArray());
        pieces.last() += macro;
    }
    return pieces;
}

QStringList SplitMacroLine(const QString& line)
{
    QStringList macros;
    QString rest = line;
    qsizetype joint = -1;
    while ((joint = rest.indexOf(MacroJoint)) >= 0) {
        // joint + 1 keeps the closing "]" here and leaves the next macro starting at its "[";
        // [Open("a")][Open("b")] yields [Open("a")] then [Open("b")].
        macros << WithoutBlanksAround(rest.left(joint + 1));
        rest.remove(0, joint + 1);
    }
    macros << rest;
    return macros;
}

QStringList SplitMacros(const QString& text)
{
    QStringList macros;
    for (const QString& line : SplitLines(text))
        macros << SplitMacroLine(line);
    return macros;
}

std::optional<QString> OpenMacroFile(const QString& macro)
{
    // The prefix must stand at the very start, with no blanks before it.
    if (!macro.startsWith(OpenMacroStart))
        return std::nullopt;
    const qsizetype open = macro.indexOf(Quote);
    if (open < 0)
        return std::nullopt;
    QString file = macro.mid(open + 1);
    if (const qsizetype close = file.indexOf(Quote); close >= 0)
        file.truncate(close);
    if (file.isEmpty())
        return std::nullopt;
    return file;
}

QStringList FilesOfMacros(const QString& text)
{
    QStringList files;
    for (const QString& macro : SplitMacros(text))
        if (const std::optional<QString> file = OpenMacroFile(macro))
            files << *file;
    return files;
}
