#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The desktop's hand-over (files opened from the desktop, by the program's
// desktop entry or its "Enqueue in Zelmar" action): macro text of the form
// [Open("file")], several back to back, received on the running instance's
// hand-over socket. The files it names are appended to channel 1's list and
// nothing starts playing; a plain start with a file (a command line) moves
// channel 1 on instead.

// The command-line option of a start that queues its files:
// zelmarprof --enqueue FILE...
inline constexpr char EnqueueOption[] = "--enqueue";

// The files a start's arguments (the program's own name first) ask to queue;
// nothing when the start is not one that queues.
std::optional<QList<QByteArray>> FilesToEnqueue(const QList<QByteArray>& arguments);
// The arguments whose first argument after the program's name is a file to
// open: those of a start that queues have none.
QStringList ArgumentsWithFileToOpen(const QStringList& arguments);

// The macro text that queues the files, one [Open("file")] each, back to
// back, in pieces of at most maxBytes that split no macro (a macro longer than
// that is a piece of its own). At least one piece, empty when there are no files.
QList<QByteArray> OpenMacros(const QList<QByteArray>& files, qsizetype maxBytes);

// Splits one line of macro text: while the line holds "][", the text up to
// and including that "]" is one macro (blanks and control characters around
// it removed); what is left of the line is the last one, as it stands.
QStringList SplitMacroLine(const QString& line);
// The macros of a received text, line by line.
QStringList SplitMacros(const QString& text);

// The file an [Open(" macro names: the text after the first double quote, up
// to the next one (or to the end when there is none). Nothing for any other
// macro, one without a double quote, or an empty name.
std::optional<QString> OpenMacroFile(const QString& macro);
// The files the [Open(" macros of a received text name, in order.
QStringList FilesOfMacros(const QString& text);
