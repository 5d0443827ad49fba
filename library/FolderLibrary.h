#pragma once

#include "library/FolderLoader.h"
#include "library/uTabFolder.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class ChannelPlayer;
class IniFile;

// The station's media library: the folder tabs, kept in the settings file as
// [Folder<n>] (the tab's name) and [FolderDirs<n>] (one key per directory
// entry), and everything done with them: loading and reloading their files,
// new, renamed and deleted tabs, directories added and removed, files and
// folders sent to the channels, the jingles, the auto-programming, the
// emergency jingle and the start-up tab.
//
// Some tabs have fixed roles by their position: tab 0 holds the jingles
// (its first file is the emergency jingle), tabs 1 to 6 are the pools of the
// auto-programming. They are looked up by position at every use.
//
// Files come from scans on the loader's thread; a tab shows its files as its
// directories' scans come in. Main thread only.
class FolderLibrary : public QObject {
    Q_OBJECT
public:
    using MessageTextSource = std::function<QString(const QString& id)>;

    explicit FolderLibrary(QObject* parent = nullptr);
    ~FolderLibrary() override;

    // The language texts of the progress messages and the log.
    void SetMessageTextSource(MessageTextSource source) { messages_ = std::move(source); }

    int TabCount() const { return int(tabs_.size()); }
    TTabFolder* Tab(int index) const;
    int IndexOf(const TTabFolder* tab) const;
    FolderLoader& Loader() { return loader_; }

    // ---- The tabs and the settings ---------------------------------------------------------
    // Builds the tabs of the settings file from [Folder0] on, up to the first
    // tab without a name; relative directories become absolute under the
    // program folder. The files follow as their scans come in.
    void LoadFolders(const IniFile& settings);
    // Destroys every tab, last to first; their scans are dropped.
    void FreeFolders();
    // Writes the tabs under consecutive numbers and erases the sections of
    // tabs that are gone. Tabs that were never loaded are not written: the
    // file keeps the ones it has.
    void SaveFolders(IniFile& settings) const;
    // Empties a tab and scans its directories again; its entries stay.
    void ReloadFolder(int index);
    // Rebuilds every tab and rescans its directories. The tabs and entries as
    // they stand now go into the settings first, so a tab or folder the
    // operator added since the last save is rebuilt, not lost.
    void ReloadAllFolders(IniFile& settings);
    // A new last tab; null when the name is empty.
    TTabFolder* NewFolder(const QString& name);
    bool RenameFolder(int index, const QString& name);
    // False (nothing deleted) for a protected tab.
    bool DeleteFolder(int index);
    // Adds a folder (with its subfolders) to a tab as a directory entry and
    // scans it into the tab. False when the folder cannot be kept as an entry
    // (DirectoryRefused tells of it).
    bool InsertDirectory(int index, const QString& folder, bool withSubfolders);
    // Removes a directory entry from a tab and reloads the tab.
    void RemoveDirectory(int index, const QString& entry);

    // ---- The channels ----------------------------------------------------------------------
    // The selected files of a tab, in list order, to a channel (1..3); the first
    // file the channel refuses ends it.
    void SendSelectedFiles(int index, int channel);
    // The media files of a folder (no subfolders) to a channel, once scanned.
    void SendDirectory(const QString& folder, int channel);

    // ---- Jingles, auto-programming, start-up -----------------------------------------------
    // A jingle of tab 0 (see Program::PickJingle); null when it offers none.
    const TOFileData* PickJingle(int& counter, bool random, bool fromSelected) const;
    // Fills a channel (1..3) with a weighted random choice of tabs 1 to 6 in a
    // random order, then inserts jingles every everySongs entries or, failing
    // that, every everySeconds seconds (-1: not this way).
    void AutoProgram(int channel, int everySongs, int everySeconds, bool random, bool fromSelected);
    // The emergency key: the log line, then the first jingle on channel 1 at once.
    void EmergencyKeyPressed();
    // The first file of tab 0 goes in right after the entry that plays (at the
    // top when none plays) and plays at once: the list goes on after it.
    void PlayFirstJingleNow(int channel);
    // Channel 1 takes the files of the tab named "STARTUP" and plays from its first entry.
    void PlayStartupTab();

    bool Loaded() const { return loaded_; }

    // The folders whose scans, since the last call, left files or subfolders
    // out because their names are not valid UTF-8, one line each ("folder (count)");
    // each is written to the log as it is taken. Empty when none was.
    QStringList TakeLeftOutNames();
    // The operator's explanation of those lines (in the language in use).
    QString LeftOutNamesText() const;

signals:
    // A tab was made at the index (a page shows it).
    void TabInserted(int index);
    // The tab at the index is about to go (its page goes first).
    void TabRemoving(int index);
    // A folder was not taken as a directory entry: the settings file could not
    // keep it (see DirectoryEntryStorable).
    void DirectoryRefused(const QString& folder);

private:
    TTabFolder* AddTab(const QString& caption, int imageIndex);
    void ScanInto(TTabFolder* tab, const QStringList& entries, const QString& startText = QString());
    void CancelScans(TTabFolder* tab);
    void RemoveTab(int index);
    QString MessageText(const QString& id) const;
    // The channel, once its window has its first set-up (see RunOnChannel).
    void RunOnChannel(int number, std::function<void(ChannelPlayer&)> action);

    FolderLoader loader_;
    std::vector<std::unique_ptr<TTabFolder>> tabs_;
    QHash<const TTabFolder*, QList<FolderLoader::JobId>> scans_;
    MessageTextSource messages_;
    bool loaded_ = false;
    QStringList leftOut_;
};
