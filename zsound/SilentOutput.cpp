#include "zsound/SilentOutput.h"

#include <thread>

namespace zsound::detail {

bool SilentOutput::Open(uint32_t rate, uint32_t, int& error)
{
    rate_ = rate;
    deadline_ = std::chrono::steady_clock::now();
    error = 0;
    return true;
}

void SilentOutput::Resume()
{
    deadline_ = std::chrono::steady_clock::now();
}

void SilentOutput::Write(const float*, uint32_t frames)
{
    using namespace std::chrono;
    deadline_ += duration_cast<steady_clock::duration>(duration<double>(static_cast<double>(frames) / rate_));
    const auto now = steady_clock::now();
    // After a long stall (a suspended machine) start afresh instead of racing to catch up.
    if (deadline_ < now - seconds(1))
        deadline_ = now;
    if (deadline_ - now < kAhead)
        return;
    std::this_thread::sleep_until(deadline_ - kLeft);
}

} // namespace zsound::detail
