#include "uOptions.h"

TOptions Options;
