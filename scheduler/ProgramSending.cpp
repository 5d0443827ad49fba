#include "scheduler/ProgramSending.h"

#include "core/Program.h"
#include "players/ChannelPlayer.h"
#include "players/ChannelWindow.h"
#include "scheduler/ScheduledProgram.h"

namespace {

constexpr bool Unkept = false;

// Inserted from the last to the first at one index, the items end up in their
// own order there.
void InsertAfterCurrent(ChannelPlayer& channel, const QStringList& items, int index)
{
    for (auto item = items.crbegin(); item != items.crend(); ++item)
        channel.InsertItem(index, *item, Unkept);
}

void PutItems(ChannelPlayer& channel, const QStringList& items, int howEmit)
{
    const int index = channel.NextInLine();
    switch (howEmit) {
    case heAfterCurrent:
        InsertAfterCurrent(channel, items, index);
        break;
    case heAtEnd:
        for (const QString& item : items)
            channel.AddItem(item, Unkept);
        break;
    case heInterrupt:
        InsertAfterCurrent(channel, items, index);
        channel.PlayItemNow(index);
        break;
    }
}

} // namespace

bool SendProgramToChannel(const TProgram& program)
{
    const int number = program.ChannelToEmit;
    ChannelPlayer* channel = TheProgram().Channel(number);
    if (!channel)
        return false;
    if (program.HowEmit != heAfterCurrent && program.HowEmit != heAtEnd && program.HowEmit != heInterrupt)
        return false;
    ChannelWindow* window = TheProgram().ChannelWindows[size_t(number)];
    if (window && !window->IsSetUp()) {
        window->EnsureSetUp();
        // The set-up opens the channel's device, which moves the channel on by a
        // posted message; the items go in after that move, as into a channel set
        // up before, so the move cannot play them or pass them over.
        QMetaObject::invokeMethod(
            channel, [channel, items = program.Files, how = program.HowEmit] { PutItems(*channel, items, how); },
            Qt::QueuedConnection);
        return true;
    }
    PutItems(*channel, program.Files, program.HowEmit);
    return true;
}
