/*
 * Builds and checks 48-byte SNTP packets and converts between Unix microseconds and 64-bit NTP
 * stamps. A stamp keeps its seconds modulo one 32-bit era, so reading one back needs a nearby
 * local time to pick the era. SntpQuery sends SntpRequest, checks the reply with CheckSntpAnswer
 * and feeds the converted stamps to SntpOffset.
 */
#include "core/SntpPacket.h"

#include <QtEndian>

namespace {

// Seconds from 1900 to 1970, where Unix time starts.
constexpr qint64 UnixEpochInNtpSeconds = 2208988800LL;
// The span of the stamp's 32-bit seconds field.
constexpr qint64 EraSeconds = 1LL << 32;
constexpr qint64 MicrosecondsPerSecond = 1000000;
constexpr int OriginOffset = 24;
constexpr int ReceiveOffset = 32;
constexpr int TransmitOffset = 40;
constexpr quint8 ClientVersion4 = 0x23; // leap indicator 0, version 4, mode 3
constexpr int ServerMode = 4;
constexpr int LeapNotSynchronised = 3;

NtpTimestamp ReadTimestamp(const QByteArray& packet, int offset)
{
    return qFromBigEndian<quint64>(packet.constData() + offset);
}

} // namespace

NtpTimestamp NtpFromUnixMicroseconds(qint64 microseconds)
{
    const qint64 seconds = microseconds / MicrosecondsPerSecond + UnixEpochInNtpSeconds;
    const qint64 micros = microseconds % MicrosecondsPerSecond;
    // The fraction is the remaining microseconds scaled to units of 2^-32 s: 1,500,000 µs gives
    // seconds 1 + 2208988800 and fraction (500000 << 32) / 1000000 = 0x80000000, half a second.
    const quint64 fraction = (quint64(micros) << 32) / MicrosecondsPerSecond;
    return (quint64(seconds % EraSeconds) << 32) | fraction;
}

qint64 UnixMicrosecondsFromNtp(NtpTimestamp timestamp, qint64 nearMicroseconds)
{
    const qint64 pivot = nearMicroseconds / MicrosecondsPerSecond + UnixEpochInNtpSeconds;
    // The stamp's seconds as a signed distance from the pivot time's, modulo one era.
    const auto distance = qint32(quint32(timestamp >> 32) - quint32(quint64(pivot) % EraSeconds));
    const qint64 seconds = pivot + distance;
    // The reverse scaling: a fraction of 0x80000000 gives back 500000 µs.
    const qint64 micros = qint64(((timestamp & 0xFFFFFFFFULL) * MicrosecondsPerSecond) >> 32);
    return (seconds - UnixEpochInNtpSeconds) * MicrosecondsPerSecond + micros;
}

QByteArray SntpRequest(NtpTimestamp transmit)
{
    QByteArray packet(SntpPacketSize, '\0');
    packet[0] = char(ClientVersion4);
    qToBigEndian<quint64>(transmit, packet.data() + TransmitOffset);
    return packet;
}

SntpAnswer CheckSntpAnswer(const QByteArray& datagram, NtpTimestamp requestTransmit)
{
    SntpAnswer answer;
    if (datagram.size() < SntpPacketSize)
        return answer;
    const auto first = quint8(datagram[0]);
    const int stratum = quint8(datagram[1]);
    answer.receive = ReadTimestamp(datagram, ReceiveOffset);
    answer.transmit = ReadTimestamp(datagram, TransmitOffset);
    // The mode sits in the low three bits and the leap indicator in the top two; the first failing
    // check is the one reported, and both stamps are filled in even for a rejected answer.
    if ((first & 0x07) != ServerMode)
        answer.check = SntpAnswerCheck::WrongMode;
    else if ((first >> 6) == LeapNotSynchronised)
        answer.check = SntpAnswerCheck::NotSynchronised;
    else if (stratum < 1 || stratum > 15)
        answer.check = SntpAnswerCheck::BadStratum;
    else if (ReadTimestamp(datagram, OriginOffset) != requestTransmit)
        answer.check = SntpAnswerCheck::OriginMismatch;
    else if (answer.transmit == 0)
        answer.check = SntpAnswerCheck::NoTransmitTime;
    else
        answer.check = SntpAnswerCheck::Ok;
    return answer;
}

QString SntpCheckText(SntpAnswerCheck check)
{
    switch (check) {
    case SntpAnswerCheck::Ok:
        return QStringLiteral("a good answer");
    case SntpAnswerCheck::TooShort:
        return QStringLiteral("an answer shorter than a time packet");
    case SntpAnswerCheck::NotSynchronised:
        return QStringLiteral("the server's clock is not synchronised");
    case SntpAnswerCheck::WrongMode:
        return QStringLiteral("the answer is not a server's");
    case SntpAnswerCheck::BadStratum:
        return QStringLiteral("the server refused (stratum outside 1..15)");
    case SntpAnswerCheck::OriginMismatch:
        return QStringLiteral("the answer is not to our request");
    case SntpAnswerCheck::NoTransmitTime:
        return QStringLiteral("the answer carries no time");
    }
    return {};
}

qint64 SntpOffset(qint64 t1, qint64 t2, qint64 t3, qint64 t4)
{
    return ((t2 - t1) + (t3 - t4)) / 2;
}
