/*
 * Holds the slot table and the rule that maps a slot's current stream to StreamA or StreamB by the
 * parity of its item index. An invalid slot reads as 0 and ignores writes.
 */
#include "core/audio/PlayerSlots.h"

std::array<TChannel, LastSlot + 1> Channels;

void TChannel::Clear()
{
    StreamA = 0;
    StreamB = 0;
    VisHandle = 0;
    DeviceName.clear();
    ItemIndex = 0;
}

bool IsValidSlot(int slot)
{
    return slot >= FirstSlot && slot <= LastSlot;
}

void ClearChannels()
{
    for (TChannel& channel : Channels)
        channel.Clear();
}

std::uint32_t GetChannelStream(int slot)
{
    if (!IsValidSlot(slot))
        return 0;
    const TChannel& channel = Channels[slot];
    // The remainder keeps the sign in C++, so ItemIndex 3 or -1 gives StreamA, and 2 or 0 gives
    // StreamB.
    return PlaysOnStreamA(channel.ItemIndex) ? channel.StreamA : channel.StreamB;
}

void SetChannelStream(int slot, std::uint32_t handle)
{
    if (!IsValidSlot(slot))
        return;
    TChannel& channel = Channels[slot];
    if (PlaysOnStreamA(channel.ItemIndex))
        channel.StreamA = handle;
    else
        channel.StreamB = handle;
}
