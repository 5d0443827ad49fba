#pragma once

#include <QByteArray>
#include <QString>

// Text helpers shared by the tag readers.

// Removes leading and trailing blanks and control characters (everything up to
// U+0020), the way tag texts padded with zeros or blanks are cleaned.
QString TrimTagText(const QString& text);
QString TrimTrailingTagText(const QString& text);

// Single-byte text as the station's Windows tools wrote it (Windows-1252),
// ending at the first zero byte.
QString DecodeSingleByteText(const QByteArray& bytes);
// UTF-16 code units ending at the first zero unit; a byte-order mark at the
// start chooses the byte order, otherwise littleEndian does; byte-order marks
// are dropped. A trailing odd byte is ignored.
QString DecodeUtf16Text(const QByteArray& bytes, bool littleEndian);
// UTF-8 up to the first zero byte; decoding stops at the first malformed or
// incomplete sequence, keeping what came before it.
QString DecodeUtf8Prefix(const QByteArray& bytes);
