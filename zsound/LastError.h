#pragma once

#include "zsound/Internal.h"

// The calling thread's last error code: every call of the engine sets it.

namespace zsound::detail {

void SetLastError(int code);
int LastError();

// Sets the code and returns `result`, so a failing call reads `return Fail(ErrorHandle, false);`.
template <typename T>
T Fail(int code, T result)
{
    SetLastError(code);
    return result;
}

template <typename T>
T Succeed(T result)
{
    SetLastError(0);
    return result;
}

} // namespace zsound::detail
