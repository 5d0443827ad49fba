#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// The typed value stream the combinations file is made of, as the program has
// always written it, so a file moves between installations unchanged. Every
// value starts with one type byte; multi-byte numbers are little-endian.
namespace ValueStream {

enum Type : quint8 {
    TypeNull = 0x00, // end of a list
    TypeList = 0x01, // start of a list
    TypeInt8 = 0x02,
    TypeInt16 = 0x03,
    TypeInt32 = 0x04,
    TypeString = 0x06, // 1-byte length, then plain (7-bit) bytes
    TypeFalse = 0x08,
    TypeTrue = 0x09,
    TypeLongString = 0x0C, // 4-byte length, then plain bytes
    TypeWideString = 0x12, // 4-byte length in characters, then UTF-16LE
    TypeUtf8String = 0x14, // 4-byte length in bytes, then UTF-8
};

// The texts of the two read errors: a value of another type than the one due,
// and a stream that ends (or claims more bytes than it has) before the value does.
inline const QString InvalidValueError = QStringLiteral("Invalid property value");
inline const QString ReadError = QStringLiteral("Stream read error");

// Appends values, always in their smallest form.
class Writer {
public:
    void WriteListBegin() { bytes_.append(char(TypeList)); }
    void WriteListEnd() { bytes_.append(char(TypeNull)); }
    void WriteInteger(qint32 value);
    void WriteBoolean(bool value) { bytes_.append(char(value ? TypeTrue : TypeFalse)); }
    // Plain text as 0x06 (up to 255 bytes) or 0x0C; text with any character
    // outside 7-bit ASCII as 0x14 with its UTF-8 bytes.
    void WriteString(const QString& value);

    const QByteArray& Bytes() const { return bytes_; }

private:
    void AppendLittleEndian(quint32 value, int size);

    QByteArray bytes_;
};

// Reads values from bytes in memory. Every length is checked against the
// bytes that are really there before anything is taken or allocated; the
// first failure stops the reader (Failed) and names itself in Error.
class Reader {
public:
    explicit Reader(const QByteArray& bytes) : bytes_(bytes) {}

    bool ReadListBegin();
    bool ReadListEnd();
    // True when the next value is the end of a list (without taking it); a
    // stream that has ended fails here.
    bool EndOfList();
    bool ReadInteger(qint32& value);
    // Any type byte other than 0x09 reads as false, and only that byte is taken.
    bool ReadBoolean(bool& value);
    // Any of the four string forms. Plain strings holding bytes of 0x80 or above
    // (which this program never writes) are taken as Windows-1252.
    bool ReadString(QString& value);

    bool Failed() const { return !error_.isEmpty(); }
    const QString& Error() const { return error_; }
    qsizetype Position() const { return position_; }

private:
    bool ReadType(quint8& type);
    bool Take(qsizetype count, const char*& data);
    bool ReadLittleEndian(int size, quint32& value);
    bool ReadStringBytes(qsizetype length, QByteArray& value);
    bool Fail(const QString& error);

    const QByteArray& bytes_;
    qsizetype position_ = 0;
    QString error_;
};

} // namespace ValueStream
