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

} // namespace

bool SendProgramToChannel(const TProgram& program)
{
    const int number = program.ChannelToEmit;
    ChannelPlayer* channel = TheProgram().Channel(number);
    if (!channel)
        return false;
    if (program.HowEmit != heAfterCurrent && program.HowEmit != heAtEnd && program.HowEmit != heInterrupt)
        return false;
    if (ChannelWindow* window = TheProgram().ChannelWindows[size_t(number)])
        window->EnsureSetUp();
    const int index = channel->CurrentIndex() + 1;
    switch (program.HowEmit) {
    case heAfterCurrent:
        InsertAfterCurrent(*channel, program.Files, index);
        break;
    case heAtEnd:
        for (const QString& item : program.Files)
            channel->AddItem(item, Unkept);
        break;
    case heInterrupt:
        InsertAfterCurrent(*channel, program.Files, index);
        channel->PlayItemNow(index);
        break;
    }
    return true;
}
