#pragma once

#include "zsound/Internal.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace zsound::detail {

class Stream;

// Keeps the rings of every playing stream filled (about a second ahead) on one thread of its own, so the mixer
// never waits for a disk or a decoder.
class Feeder {
public:
    Feeder() = default;
    ~Feeder();
    Feeder(const Feeder&) = delete;
    Feeder& operator=(const Feeder&) = delete;
    // Any thread.
    void Add(const std::shared_ptr<Stream>& stream);
    void Wake();

private:
    void Run(); // feeder thread

    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<std::weak_ptr<Stream>> streams_;
    bool stop_ = false;
    bool woken_ = false;
    std::thread thread_;
};

} // namespace zsound::detail
