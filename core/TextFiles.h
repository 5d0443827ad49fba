#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Text files the program reads may come from older Windows tools: they are
// taken as UTF-8 when the bytes are valid UTF-8 (a byte-order mark is dropped),
// else as Windows-1252.
QString DecodeText(const QByteArray& bytes);
QString DecodeWindows1252(const QByteArray& bytes);

// True when the bytes cannot be one of the program's text files (settings,
// users, style sheets): they hold a zero byte, which no text editor writes.
bool IsBinaryData(const QByteArray& bytes);

// Reads a whole text file with DecodeText. False when the file cannot be read.
bool ReadTextFile(const QString& fileName, QString& text);
// Splits text into lines, accepting CR LF, LF and lone CR line ends.
QStringList SplitLines(const QString& text);
