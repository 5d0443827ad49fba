#pragma once

#include <QtGlobal>

// The number of files the channels have started since the program began; the
// log line of every started file carries it.
extern qint64 PlayCounter;
