#pragma once

#include "players/TemaData.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;
class TOFileData;

// What the channel windows ask of the program's other windows (pre-listen
// player, file information, file search, effects, the line-in and URL
// dialogs, combinations, tren blocks) and of the desktop (file and text
// dialogs). Each window fills its own link when it is made; a link that is
// not there leaves its menu item disabled. Tests replace the dialogs.
struct ChannelWindowLinks {
    // The pre-listen player plays a file of the given kind.
    std::function<void(const QString& fileName, quint32 kind)> PFLPlay;
    // The file information window, shown modally, for a file read without error.
    std::function<void(const TOFileData& file)> ShowThemeInfo;
    // Shows or hides the file search window (restored when minimised).
    std::function<void()> ToggleSearchWindow;
    // The effects window for a channel.
    std::function<void(int channel)> ShowEffects;
    // The line-in event dialog: the item string of the event, nothing when cancelled.
    std::function<std::optional<QString>(QWidget* parent)> AskLineInEvent;
    // The stream address dialog: the address and its length in seconds, nothing when cancelled.
    std::function<std::optional<std::pair<QString, int>>(QWidget* parent)> AskURL;
    // Combinations: whether a name exists, and adding one made of list entries.
    std::function<bool(const QString& name)> CombinationExists;
    std::function<void(const QString& name, const QList<TTemaData>& entries)> AddCombination;
    // The files and lengths of a combination by its name; false when there is none.
    std::function<bool(const QString& name, QStringList& files, QStringList& durations)> CombinationFiles;
    // Channel 1's stream started: the effects window applies its effects to it.
    std::function<void()> ApplyEffects;
    // A stream entry starts: the stream status window is shown.
    std::function<void()> ShowStreamStatus;
    // Starts a stream entry's address on a slot (ChannelPlayURL with the status window's
    // callbacks bound): its length in seconds and an error text come back.
    std::function<bool(int slot, const QString& url, int dspHandle, int& length, QString& errorText)> PlayURL;
    // Makes a window the main one of the layout (channels are 4, 5 and 6).
    std::function<void(int index)> SetAsMainWindow;
    // A tren block of a channel (block 1..8): its caption and its files, in order.
    std::function<bool(int channel, int block, QString& caption, QStringList& files)> TrenBlock;

    // Dialogs of the desktop: several existing files, one existing file, a line of text
    // (nothing when cancelled).
    std::function<QStringList(QWidget* parent, const QString& filter)> OpenFiles;
    std::function<QString(QWidget* parent, const QString& filter)> OpenFile;
    std::function<std::optional<QString>(QWidget* parent, const QString& caption, const QString& prompt)> InputText;
};

// The links every channel window uses; the dialogs start as the desktop's own.
ChannelWindowLinks& ChannelLinks();
