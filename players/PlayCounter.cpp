#include "PlayCounter.h"

qint64 PlayCounter = 0;
