#pragma once

#include <QString>
#include <array>
#include <atomic>
#include <cstdint>

// The four player slots: 1 to 3 are the channel players, 4 the pre-listen
// player. Each slot owns two stream handles that alternate between items, so
// the item that ends can fade out on its own handle while the next one starts
// on the other.
struct TChannel {
    std::uint32_t StreamA = 0;   // stream of the odd item indexes (and of -1)
    std::uint32_t StreamB = 0;   // stream of the even item indexes
    std::uint32_t VisHandle = 0; // visualisation drawn for this slot
    QString DeviceName;          // name of the slot's output device as in OutputDevices
    // Index of the list entry now playing, -1 when none. Only the channel
    // windows write it; the sync callbacks read it on the engine's thread.
    std::atomic<std::int32_t> ItemIndex{0};

    // Back to the state of the first settings load: no streams, no device, index 0.
    void Clear();
};

constexpr int FirstSlot = 1;
constexpr int LastSlot = 4;
constexpr int PflSlot = 4;

// Indexes 1 to 4 are used; index 0 exists only so that slot numbers index it directly.
extern std::array<TChannel, LastSlot + 1> Channels;

bool IsValidSlot(int slot);
// Clears all four slots, as the first settings load does before it reads their devices.
void ClearChannels();
// The slot's current stream: StreamA when its ItemIndex is odd (-1 counts as odd), else StreamB.
std::uint32_t GetChannelStream(int slot);
// Stores the handle as the slot's current stream, by the same rule.
void SetChannelStream(int slot, std::uint32_t handle);
// True when an item index plays on StreamA.
inline bool PlaysOnStreamA(std::int32_t itemIndex)
{
    return itemIndex % 2 != 0;
}
