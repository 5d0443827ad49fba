/*
 * Encodes and decodes the values of the combinations file. Writer appends each value as a type
 * byte and a little-endian payload, always in the narrowest integer or string form. Reader moves a
 * position through a byte array that it borrows, so the caller's array must outlive it. Every read
 * takes its bytes through Take, which checks them against the bytes that are left. Once any read
 * has failed, every later read returns false, and Error keeps the first cause.
 */
#include "core/ValueStream.h"

#include "core/TextFiles.h"

#include <limits>

namespace ValueStream {

namespace {

// The most that a 1-byte length can count; longer plain text takes the 4-byte form.
constexpr qsizetype ShortStringLimit = 255;

// True when every character is 7-bit ASCII, so toLatin1 gives exactly one byte per character;
// empty text counts as plain.
bool IsPlainText(const QString& value)
{
    for (QChar c : value) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

} // namespace

// ---- Writer ------------------------------------------------------------------

void Writer::AppendLittleEndian(quint32 value, int size)
{
    // Writes the low size bytes, least significant first: 300 with size 2 gives 0x2C 0x01.
    for (int i = 0; i < size; ++i)
        bytes_.append(char((value >> (8 * i)) & 0xFF));
}

void Writer::WriteInteger(qint32 value)
{
    // Picks the smallest signed width that holds the value: 200 is beyond qint8, so it goes as
    // TypeInt16 with 0xC8 0x00. A negative value keeps its two's-complement low bytes, which the
    // reader sign-extends back.
    if (value >= std::numeric_limits<qint8>::min() && value <= std::numeric_limits<qint8>::max()) {
        bytes_.append(char(TypeInt8));
        AppendLittleEndian(quint32(value), 1);
    } else if (value >= std::numeric_limits<qint16>::min() && value <= std::numeric_limits<qint16>::max()) {
        bytes_.append(char(TypeInt16));
        AppendLittleEndian(quint32(value), 2);
    } else {
        bytes_.append(char(TypeInt32));
        AppendLittleEndian(quint32(value), 4);
    }
}

void Writer::WriteString(const QString& value)
{
    if (!IsPlainText(value)) {
        const QByteArray utf8 = value.toUtf8();
        bytes_.append(char(TypeUtf8String));
        AppendLittleEndian(quint32(utf8.size()), 4);
        bytes_.append(utf8);
        return;
    }
    const QByteArray plain = value.toLatin1();
    // A plain text of exactly 255 bytes still fits the short form.
    if (plain.size() <= ShortStringLimit) {
        bytes_.append(char(TypeString));
        AppendLittleEndian(quint32(plain.size()), 1);
    } else {
        bytes_.append(char(TypeLongString));
        AppendLittleEndian(quint32(plain.size()), 4);
    }
    bytes_.append(plain);
}

// ---- Reader ------------------------------------------------------------------

bool Reader::Fail(const QString& error)
{
    // Only the first failure is kept, so a read that fails because of an earlier one does not hide
    // the cause.
    if (error_.isEmpty())
        error_ = error;
    return false;
}

bool Reader::Take(qsizetype count, const char*& data)
{
    if (Failed())
        return false;
    // Comparing against the bytes that are left, rather than adding to position_, means no claimed
    // length can overflow. A negative count fails as well.
    if (count < 0 || count > bytes_.size() - position_)
        return Fail(ReadError);
    // The pointer points into the caller's array and is read before any other call.
    data = bytes_.constData() + position_;
    position_ += count;
    return true;
}

bool Reader::ReadType(quint8& type)
{
    const char* data = nullptr;
    if (!Take(1, data))
        return false;
    type = quint8(*data);
    return true;
}

bool Reader::ReadLittleEndian(int size, quint32& value)
{
    const char* data = nullptr;
    if (!Take(size, data))
        return false;
    value = 0;
    for (int i = 0; i < size; ++i)
        value |= quint32(quint8(data[i])) << (8 * i);
    return true;
}

bool Reader::ReadListBegin()
{
    quint8 type = 0;
    if (!ReadType(type))
        return false;
    // On a wrong type byte, Fail records InvalidValueError and returns false; the byte has been
    // consumed all the same.
    return type == TypeList || Fail(InvalidValueError);
}

bool Reader::ReadListEnd()
{
    quint8 type = 0;
    if (!ReadType(type))
        return false;
    return type == TypeNull || Fail(InvalidValueError);
}

bool Reader::EndOfList()
{
    if (Failed())
        return false;
    // Bytes running out inside a list are a read error, not the end of the list.
    if (position_ >= bytes_.size())
        return Fail(ReadError);
    // This peeks without moving position_, so the caller still reads the end with ReadListEnd.
    return quint8(bytes_.at(position_)) == TypeNull;
}

bool Reader::ReadInteger(qint32& value)
{
    quint8 type = 0;
    if (!ReadType(type))
        return false;
    quint32 raw = 0;
    switch (type) {
    case TypeInt8:
        if (!ReadLittleEndian(1, raw))
            return false;
        // Casting through qint8 or qint16 sign-extends the value: the byte 0xFF reads as -1, not
        // 255.
        value = qint8(raw);
        return true;
    case TypeInt16:
        if (!ReadLittleEndian(2, raw))
            return false;
        value = qint16(raw);
        return true;
    case TypeInt32:
        if (!ReadLittleEndian(4, raw))
            return false;
        value = qint32(raw);
        return true;
    default:
        return Fail(InvalidValueError);
    }
}

bool Reader::ReadBoolean(bool& value)
{
    quint8 type = 0;
    if (!ReadType(type))
        return false;
    value = type == TypeTrue;
    return true;
}

bool Reader::ReadStringBytes(qsizetype length, QByteArray& value)
{
    const char* data = nullptr;
    if (!Take(length, data))
        return false;
    // Copies the bytes, so the value no longer depends on the reader's array.
    value = QByteArray(data, length);
    return true;
}

bool Reader::ReadString(QString& value)
{
    quint8 type = 0;
    if (!ReadType(type))
        return false;
    quint32 length = 0;
    QByteArray raw;
    switch (type) {
    case TypeString:
        // A short string's length is a single byte, so it is at most 255.
        if (!ReadLittleEndian(1, length) || !ReadStringBytes(length, raw))
            return false;
        value = DecodeWindows1252(raw);
        return true;
    case TypeLongString:
        if (!ReadLittleEndian(4, length) || !ReadStringBytes(qsizetype(length), raw))
            return false;
        value = DecodeWindows1252(raw);
        return true;
    case TypeUtf8String:
        if (!ReadLittleEndian(4, length) || !ReadStringBytes(qsizetype(length), raw))
            return false;
        value = QString::fromUtf8(raw);
        return true;
    case TypeWideString:
        // The length counts characters: twice as many bytes must be there.
        if (!ReadLittleEndian(4, length) || !ReadStringBytes(qsizetype(length) * 2, raw))
            return false;
        // Each pair of bytes forms one UTF-16 unit, low byte first. Surrogate halves are kept as
        // separate units.
        value.resize(raw.size() / 2);
        for (qsizetype i = 0; i < value.size(); ++i)
            value[i] = QChar(quint16(quint8(raw.at(2 * i)) | (quint8(raw.at(2 * i + 1)) << 8)));
        return true;
    default:
        return Fail(InvalidValueError);
    }
}

} // namespace ValueStream
