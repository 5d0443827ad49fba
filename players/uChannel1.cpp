#include "players/uChannel1.h"

#include "core/HandedOverFiles.h"
#include "core/Program.h"
#include "core/uOptions.h"
#include "players/ChannelHandOver.h"
#include "players/uTren.h"

#include <QFileInfo>

TFChannel1::TFChannel1(QWidget* parent) : ChannelWindow(1, QStringLiteral("FChannel1"), parent)
{}

// The files are taken once the messages already posted are handled: the
// device's opening moves the channel on, and a file taken before that would
// be passed over by that move (and its list emptied at the end).
void TFChannel1::StartTakingHandOvers()
{
    EnsureSetUp();
    if (takingHandOvers_)
        return;
    takingHandOvers_ = true;
    connect(ChannelOneHandOvers(), &HandedOverFiles::FileAdded, this, &TFChannel1::TakeHandOvers, Qt::QueuedConnection);
    QMetaObject::invokeMethod(this, &TFChannel1::TakeHandOvers, Qt::QueuedConnection);
}

// Files that came before the first settings load wait: the first show empties
// the list, and the device is not open before it.
void TFChannel1::TakeHandOvers()
{
    if (!takingHandOvers_)
        return;
    TakeHandedOverFiles(Channel(), ChannelOneHandOvers()->TakeAll());
}

// A window that the settings keep hidden would otherwise be set up only when
// the operator first shows it, and that set-up empties the list: whatever the
// other windows had put into the channel by then would be lost.
void SetUpChannelWindows()
{
    for (ChannelWindow* window : TheProgram().ChannelWindows)
        if (window)
            window->EnsureSetUp();
}

bool SaveChannelTrenBlocks()
{
    bool saved = true;
    for (ChannelWindow* window : TheProgram().ChannelWindows)
        if (window)
            saved = window->SaveTrenBlocks() && saved;
    return saved;
}

bool ChannelTrenBlock(int channel, int block, QString& caption, QStringList& files)
{
    if (channel < 1 || channel > ChannelCount)
        return false;
    const ChannelWindow* window = TheProgram().ChannelWindows[size_t(channel)];
    const TFTren* tren = window ? window->Tren(block) : nullptr;
    if (!tren)
        return false;
    caption = tren->windowTitle();
    files.clear();
    for (const TTemaData& entry : tren->Block().Entries())
        files << entry.FileName;
    return true;
}

void OpenCommandLineFile(const QStringList& arguments)
{
    SetUpChannelWindows();
    if (arguments.size() > 1 && !arguments.at(1).isEmpty()) {
        const QString& argument = arguments.at(1);
        const QFileInfo file(argument);
        ChannelOneHandOvers()->Add(file.exists() ? file.absoluteFilePath() : argument);
    }
    if (auto* channelOne = qobject_cast<TFChannel1*>(TheProgram().ChannelWindows[1]))
        channelOne->StartTakingHandOvers();
}
