/*
 * Turns raw tag bytes into QString for the tag readers and trims padding. It covers single-byte
 * text, UTF-16 with an optional byte-order mark, and UTF-8 that is checked sequence by sequence.
 * Every decoder stops at the first zero byte or zero unit, so zero padding after the text is never
 * decoded.
 */
#include "core/media/TagText.h"

#include "core/TextFiles.h"

namespace {

bool IsBlankOrControl(QChar c)
{
    // This covers NUL, tab, line breaks and space. U+00A0 and U+007F are kept.
    return c.unicode() <= 0x20;
}

QByteArray UpToFirstZero(const QByteArray& bytes)
{
    const qsizetype zero = bytes.indexOf('\0');
    return zero < 0 ? bytes : bytes.left(zero);
}

constexpr char16_t kByteOrderMark = 0xFEFF;
constexpr char16_t kSwappedByteOrderMark = 0xFFFE;

} // namespace

QString TrimTagText(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    // Trimming " \0Abc \0" this way gives "Abc".
    while (first < last && IsBlankOrControl(text[first]))
        ++first;
    while (last > first && IsBlankOrControl(text[last - 1]))
        --last;
    return text.mid(first, last - first);
}

QString TrimTrailingTagText(const QString& text)
{
    qsizetype last = text.size();
    while (last > 0 && IsBlankOrControl(text[last - 1]))
        --last;
    return text.left(last);
}

QString DecodeSingleByteText(const QByteArray& bytes)
{
    return DecodeWindows1252(UpToFirstZero(bytes));
}

QString DecodeUtf16Text(const QByteArray& bytes, bool littleEndian)
{
    QString out;
    // An odd final byte does not make a whole unit and is dropped.
    const qsizetype units = bytes.size() / 2;
    out.reserve(units);
    for (qsizetype i = 0; i < units; ++i) {
        const auto first = static_cast<quint8>(bytes[2 * i]);
        const auto second = static_cast<quint8>(bytes[2 * i + 1]);
        const char16_t unit = littleEndian ? char16_t(first | (second << 8)) : char16_t((first << 8) | second);
        if (unit == 0)
            break;
        // A tag with bytes FF FE 41 00, read with littleEndian false, first gives unit 0xFFFE.
        // That flips the order to little-endian, and 41 00 then decodes as 'A'.
        if (i == 0 && (unit == kByteOrderMark || unit == kSwappedByteOrderMark)) {
            // The mark says which order the rest is in.
            if (unit == kSwappedByteOrderMark)
                littleEndian = !littleEndian;
            continue;
        }
        // A byte-order mark later in the text is dropped. A later 0xFFFE is kept as a character.
        if (unit == kByteOrderMark)
            continue;
        out.append(QChar(unit));
    }
    return out;
}

namespace {

// Length of the valid UTF-8 sequence starting at i, 0 when it is malformed or cut off.
qsizetype Utf8SequenceLength(const QByteArray& bytes, qsizetype i)
{
    const auto lead = static_cast<quint8>(bytes[i]);
    qsizetype length = 0;
    char32_t value = 0;
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
    } else {
        // Continuation bytes (0x80 to 0xBF) and leads of 0xF8 and above cannot start a sequence.
        return 0;
    }
    if (i + length > bytes.size())
        return 0;
    for (qsizetype k = 1; k < length; ++k) {
        const auto next = static_cast<quint8>(bytes[i + k]);
        if ((next & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (next & 0x3F);
    }
    static constexpr char32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    // This rejects overlong forms (C0 80 decodes to 0, below 0x80), surrogates (ED A0 80 gives
    // 0xD800), and values above U+10FFFF (F4 90 80 80).
    if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

QString DecodeUtf8Prefix(const QByteArray& bytes)
{
    const QByteArray text = UpToFirstZero(bytes);
    qsizetype valid = 0;
    while (valid < text.size()) {
        const qsizetype length = Utf8SequenceLength(text, valid);
        if (length == 0)
            break;
        valid += length;
    }
    // Bytes 41 42 C3 decode as "AB". The cut-off C3 and anything after it are dropped.
    return QString::fromUtf8(text.constData(), valid);
}
