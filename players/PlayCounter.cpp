/*
 * Defines the shared play counter, which starts at zero.
 */
#include "players/PlayCounter.h"

qint64 PlayCounter = 0;
