#include "zsound/SampleMemory.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace zsound::detail {

namespace {
constexpr size_t kHugePage = size_t{2} << 20;
constexpr size_t kSmallPage = 4096;
// A smaller block (a stream's history) takes small pages: a huge page for it would hold mostly nothing.
constexpr size_t kHugeFrom = size_t{256} << 10;
// Blocks kept for the next streams: a block taken fresh from the system is zeroed page by page, which costs a
// virtual machine more than decoding the song's first seconds, and a channel makes a stream for every song.
constexpr size_t kBlocksKept = 8;

// Blocks given back, ready for reuse (resident, contents left over).
class BlockCache {
public:
    char* Take(size_t bytes)
    {
        std::lock_guard lock(mutex_);
        for (auto it = blocks_.begin(); it != blocks_.end(); ++it) {
            if (it->second == bytes) {
                char* block = it->first;
                blocks_.erase(it);
                return block;
            }
        }
        return nullptr;
    }
    // False when the cache is full: the caller gives the block back to the system.
    bool Keep(char* block, size_t bytes)
    {
        std::lock_guard lock(mutex_);
        if (blocks_.size() >= kBlocksKept)
            return false;
        blocks_.emplace_back(block, bytes);
        return true;
    }

private:
    std::mutex mutex_;
    std::vector<std::pair<char*, size_t>> blocks_;
};

BlockCache& Cache()
{
    static auto* cache = new BlockCache; // outlives every stream, also those let go at exit
    return *cache;
}

size_t BlockBytes(size_t used)
{
    const size_t page = used >= kHugeFrom ? kHugePage : kSmallPage;
    return (used + page - 1) / page * page;
}

char* MapBlock(size_t bytes)
{
    if (bytes < kHugePage) {
        void* area = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (area == MAP_FAILED)
            throw std::bad_alloc();
        return static_cast<char*>(area);
    }
    // The extra huge page of address space lets the block start on a boundary.
    void* area = mmap(nullptr, bytes + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (area == MAP_FAILED)
        throw std::bad_alloc();
    auto* start = static_cast<char*>(area);
    auto* aligned = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(start) + kHugePage - 1) & ~(kHugePage - 1));
    if (aligned > start)
        munmap(start, static_cast<size_t>(aligned - start));
    if (const size_t tail = static_cast<size_t>(start + bytes + kHugePage - (aligned + bytes)); tail > 0)
        munmap(aligned + bytes, tail);
    madvise(aligned, bytes, MADV_HUGEPAGE);
    return aligned;
}
} // namespace

SampleMemory::SampleMemory(size_t floats) : size_(floats)
{
    if (floats == 0)
        return;
#ifdef __SANITIZE_ADDRESS__
    // The address sanitizer watches heap blocks only: a ring that writes past its end must show there.
    data_ = new float[floats]();
    return;
#endif
    const size_t used = floats * sizeof(float);
    bytes_ = BlockBytes(used);
    char* block = Cache().Take(bytes_);
    if (block) {
        std::memset(block, 0, used);
    } else {
        // Anonymous memory comes zeroed. Its pages are faulted in here, on the thread that creates the stream:
        // the first touch of each costs its zeroing, which must not come out of the mixer's time.
        block = MapBlock(bytes_);
        for (size_t at = 0; at < used; at += kSmallPage)
            block[at] = 0;
    }
    data_ = reinterpret_cast<float*>(block);
}

SampleMemory::~SampleMemory()
{
    Release();
}

SampleMemory::SampleMemory(SampleMemory&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
      bytes_(std::exchange(other.bytes_, 0))
{}

SampleMemory& SampleMemory::operator=(SampleMemory&& other) noexcept
{
    if (this != &other) {
        Release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        bytes_ = std::exchange(other.bytes_, 0);
    }
    return *this;
}

void SampleMemory::Release()
{
#ifdef __SANITIZE_ADDRESS__
    delete[] data_;
#else
    if (data_ && !Cache().Keep(reinterpret_cast<char*>(data_), bytes_))
        munmap(data_, bytes_);
#endif
    data_ = nullptr;
    size_ = 0;
    bytes_ = 0;
}

} // namespace zsound::detail
