#pragma once

#include <QtGlobal>

// Moves the machine's real-time clock by an offset in microseconds. Returns 0
// when the clock was set, else the system's error number (EPERM when the
// program lacks the privilege to set the clock). Any thread.
int ShiftRealTimeClock(qint64 offsetMicroseconds);
