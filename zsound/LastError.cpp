/*
 * Keeps one error code per thread, so concurrent callers never overwrite each other's.
 */
#include "zsound/LastError.h"

namespace zsound::detail {

namespace {
thread_local int lastError = 0;
}

void SetLastError(int code)
{
    lastError = code;
}
int LastError()
{
    return lastError;
}

} // namespace zsound::detail
