#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// The simple network time protocol's packets as a client sends and checks
// them, and the clock offset they give. Pure functions.

// An NTP time stamp: seconds since 1900 in the high 32 bits, the fraction of
// a second in the low 32 bits.
using NtpTimestamp = quint64;

constexpr int SntpPacketSize = 48;

NtpTimestamp NtpFromUnixMicroseconds(qint64 microseconds);
// A time stamp's 32-bit seconds wrap every 136 years (first in 2036), so the
// stamp alone does not say which era it is in: it is read in the era that puts
// it nearest to `nearMicroseconds` (the local clock when the request went out),
// as 64-bit NTP arithmetic does. The result is at most 68 years from it.
qint64 UnixMicrosecondsFromNtp(NtpTimestamp timestamp, qint64 nearMicroseconds);

// A client request (version 4, mode 3) carrying its transmit time.
QByteArray SntpRequest(NtpTimestamp transmit);

enum class SntpAnswerCheck {
    Ok,
    TooShort,        // fewer than 48 bytes
    NotSynchronised, // leap indicator 3: the server's clock is not set
    WrongMode,       // not a server's answer (mode 4)
    BadStratum,      // stratum 0 (a refusal) or above 15
    OriginMismatch,  // not the answer to our request
    NoTransmitTime,  // the server gave no time
};

struct SntpAnswer {
    SntpAnswerCheck check = SntpAnswerCheck::TooShort;
    NtpTimestamp receive = 0;  // when the server received the request
    NtpTimestamp transmit = 0; // when the server sent the answer
};

// Checks an answer before anything trusts it: its size, mode, stratum, that
// it echoes our transmit time as its origin, and that it carries a time.
SntpAnswer CheckSntpAnswer(const QByteArray& datagram, NtpTimestamp requestTransmit);
QString SntpCheckText(SntpAnswerCheck check);

// The local clock's offset from the server's: ((t2 - t1) + (t3 - t4)) / 2, with
// t1 the request sent, t2 received by the server, t3 the answer sent, t4 received.
qint64 SntpOffset(qint64 t1, qint64 t2, qint64 t3, qint64 t4);
