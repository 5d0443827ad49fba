/*
 * Keeps the ordered list of folder tabs and the bookkeeping of the loader jobs that fill them, and
 * turns tab contents into additions to the channel players. Each scan is queued on the
 * FolderLoader with a FilesFound callback. That callback holds a QPointer to the tab and the tab's
 * generation at queue time, so results for a deleted or reloaded tab are ignored. A Done callback
 * takes the job's id out of scans_, which CancelScans uses to cancel a tab's open jobs. Everything
 * sent to a channel goes through RunOnChannel, which defers the work by a queued call while the
 * channel's window has not been set up.
 */
#include "library/FolderLibrary.h"

#include "core/IniFile.h"
#include "core/LogCategories.h"
#include "core/LogEvents.h"
#include "core/Program.h"
#include "core/ProgramFolder.h"
#include "core/uGeneralCommon.h"
#include "core/uLog.h"
#include "core/uOptions.h"
#include "library/FolderRules.h"
#include "players/ChannelPlayer.h"
#include "players/ChannelWindow.h"

#include <QRandomGenerator>
#include <utility>

namespace {

const QString NameKey = QStringLiteral("name");
const QString StartupTabName = QStringLiteral("STARTUP");
const QString ProcessingFileText = QStringLiteral("Processing ");
const QString LeftOutNamesMessage = QStringLiteral(
    "These folders hold files whose names are not valid UTF-8 text, so the folder tabs cannot show "
    "them (the number left out is in brackets). Rename them, for example with convmv, and reload "
    "the folders:");
constexpr int JingleTab = 0;
constexpr int FirstAutoProgTab = 1;
// Channels are numbered 1 to 3, and ChannelWindows is indexed by that number directly.
constexpr int FirstChannel = 1;
constexpr int LastChannel = 3;

QString FolderSection(int n)
{
    return QStringLiteral("Folder") + QString::number(n);
}

QString FolderDirsSection(int n)
{
    return QStringLiteral("FolderDirs") + QString::number(n);
}

struct FileToSend {
    QString Path;
    bool Keep = true;
};

FileToSend ToSend(const TOFileData& file)
{
    return {file.FullPath, file.Keep};
}

// Appends the files in order and stops at the first the channel refuses.
void AddUntilRefused(ChannelPlayer& channel, const QList<FileToSend>& files)
{
    // A negative index from AddItem is taken as a refusal, and the remaining files are not tried.
    for (const FileToSend& file : files) {
        if (channel.AddItem(file.Path, file.Keep) < 0)
            return;
    }
}

} // namespace

FolderLibrary::FolderLibrary(QObject* parent) : QObject(parent)
{
    connect(&loader_, &FolderLoader::NamesLeftOut, this,
            [this](const QString& folder, int count) { leftOut_ << QStringLiteral("%1 (%2)").arg(folder).arg(count); });
}

FolderLibrary::~FolderLibrary()
{
    // The jobs are cancelled here, before the tabs and scans_ that their callbacks refer to are
    // destroyed along with the other members.
    loader_.CancelAll();
}

TTabFolder* FolderLibrary::Tab(int index) const
{
    if (index < 0 || index >= TabCount())
        return nullptr;
    return tabs_[size_t(index)].get();
}

int FolderLibrary::IndexOf(const TTabFolder* tab) const
{
    for (int i = 0; i < TabCount(); ++i) {
        if (tabs_[size_t(i)].get() == tab)
            return i;
    }
    return -1;
}

QString FolderLibrary::MessageText(const QString& id) const
{
    return messages_ ? messages_(id) : id;
}

QStringList FolderLibrary::TakeLeftOutNames()
{
    // std::exchange leaves the list empty, so each line is logged and returned only once.
    const QStringList lines = std::exchange(leftOut_, {});
    for (const QString& line : lines)
        WriteLogLine(LogEvents::FolderNamesLeftOut(), LeftOutNamesText() + QLatin1Char(' ') + line);
    return lines;
}

QString FolderLibrary::LeftOutNamesText() const
{
    return MessageText(LeftOutNamesMessage);
}

// ---- The tabs and the settings ------------------------------------------------------------

TTabFolder* FolderLibrary::AddTab(const QString& caption, int imageIndex)
{
    tabs_.push_back(std::make_unique<TTabFolder>(caption, imageIndex));
    // The signal comes after push_back, so the index it carries already names the new tab.
    emit TabInserted(TabCount() - 1);
    return tabs_.back().get();
}

void FolderLibrary::LoadFolders(const IniFile& settings)
{
    loaded_ = true;
    // The loop ends at the first number whose name is empty or missing, so a gap in the numbering
    // hides every later tab.
    for (int n = 0;; ++n) {
        const QString name = settings.ReadString(FolderSection(n), NameKey, QString());
        if (name.isEmpty())
            return;
        // The tab's image index is its position n in the file.
        TTabFolder* tab = AddTab(name, n);
        // The entries are kept absolute, so the next save stores them so.
        for (const QString& entry : settings.ReadSection(FolderDirsSection(n)))
            tab->AddDirectory(AbsoluteDirectoryEntry(entry, AppFolder()));
        // The scan uses the entries as stored on the tab, which were made absolute just above.
        ScanInto(tab, tab->Directories(), MessageText(QStringLiteral("processing")) + QLatin1Char(' ') + name);
    }
}

void FolderLibrary::ReloadAllFolders(IniFile& settings)
{
    SaveFolders(settings);
    FreeFolders();
    LoadFolders(settings);
}

void FolderLibrary::FreeFolders()
{
    while (TabCount() > 0)
        RemoveTab(TabCount() - 1);
}

void FolderLibrary::SaveFolders(IniFile& settings) const
{
    if (!loaded_)
        return;
    for (int n = 0; n < TabCount(); ++n) {
        const TTabFolder& tab = *tabs_[size_t(n)];
        settings.WriteString(FolderSection(n), NameKey, tab.Caption());
        // The directories section is erased before it is rewritten, so entries removed from the
        // tab do not remain in the file.
        settings.EraseSection(FolderDirsSection(n));
        for (const QString& entry : tab.Directories())
            settings.WriteString(FolderDirsSection(n), entry, QString());
    }
    // Sections past the current count are erased while they still have a name: after one of five
    // tabs is deleted, [Folder4] and [FolderDirs4] go.
    for (int m = TabCount(); !settings.ReadString(FolderSection(m), NameKey, QString()).isEmpty(); ++m) {
        settings.EraseSection(FolderSection(m));
        settings.EraseSection(FolderDirsSection(m));
    }
}

void FolderLibrary::ReloadFolder(int index)
{
    TTabFolder* tab = Tab(index);
    if (!tab)
        return;
    // The old scans are cancelled and the generation moved on before the files are cleared, so a
    // batch already on its way cannot refill the emptied tab.
    CancelScans(tab);
    tab->NextGeneration();
    tab->ClearFiles();
    QStringList entries;
    // Entries are made absolute again at scan time, whatever form they are stored in.
    for (const QString& entry : tab->Directories())
        entries.append(AbsoluteDirectoryEntry(entry, AppFolder()));
    ScanInto(tab, entries);
}

TTabFolder* FolderLibrary::NewFolder(const QString& name)
{
    const QString clean = CleanFolderName(name);
    if (clean.isEmpty())
        return nullptr;
    // A new tab takes the icon of the first pool.
    return AddTab(clean, FirstAutoProgTab);
}

bool FolderLibrary::RenameFolder(int index, const QString& name)
{
    TTabFolder* tab = Tab(index);
    return tab && tab->Rename(name);
}

bool FolderLibrary::DeleteFolder(int index)
{
    const TTabFolder* tab = Tab(index);
    // IsProtectedFolderName decides by caption which tabs cannot be deleted.
    if (!tab || IsProtectedFolderName(tab->Caption()))
        return false;
    RemoveTab(index);
    return true;
}

// The tab's scans stop first; what they still deliver finds no tab.
void FolderLibrary::RemoveTab(int index)
{
    TTabFolder* tab = Tab(index);
    CancelScans(tab);
    // The signal is emitted while the tab still sits at index, so listeners can still reach it.
    emit TabRemoving(index);
    tabs_.erase(tabs_.begin() + index);
}

bool FolderLibrary::InsertDirectory(int index, const QString& folder, bool withSubfolders)
{
    TTabFolder* tab = Tab(index);
    if (!tab || folder.isEmpty())
        return false;
    const QString entry = MakeDirectoryEntry(folder, withSubfolders);
    if (!DirectoryEntryStorable(entry)) {
        qCWarning(LogLibrary) << "not taken as a directory entry (the settings file cannot hold it):" << entry;
        emit DirectoryRefused(folder);
        return false;
    }
    // The entry is there at once, so a save or a reload meanwhile keeps it;
    // its files are added even when the entry was there before.
    tab->AddDirectory(entry);
    ScanInto(tab, {entry});
    return true;
}

void FolderLibrary::RemoveDirectory(int index, const QString& entry)
{
    TTabFolder* tab = Tab(index);
    if (!tab)
        return;
    tab->RemoveDirectory(entry);
    // The whole tab is emptied and rescanned from its remaining entries.
    ReloadFolder(index);
}

void FolderLibrary::ScanInto(TTabFolder* tab, const QStringList& entries, const QString& startText)
{
    // An empty list queues nothing and records no id.
    if (entries.isEmpty())
        return;
    FolderLoader::Job job;
    job.Entries = entries;
    job.StartText = startText;
    job.WritePeakFiles = Options.MainFixVolume;
    job.AddingText = MessageText(QStringLiteral("adding"));
    job.ProcessingText = ProcessingFileText;
    const QPointer<TTabFolder> target(tab);
    const quint64 generation = tab->Generation();
    // The QPointer becomes null when the tab is destroyed, and the generation check drops batches
    // of a scan queued before ReloadFolder moved the tab on.
    job.FilesFound = [target, generation](TFileDataList files) {
        if (target && target->Generation() == generation)
            target->AddFiles(std::move(files));
    };
    // The id is known only after Queue returns, so Done reads it through a shared pointer filled
    // in afterwards; once the tab is gone, target.data() is null and the lookup finds nothing.
    auto id = std::make_shared<FolderLoader::JobId>(0);
    job.Done = [this, target, id] {
        if (const auto scans = scans_.find(target.data()); scans != scans_.end())
            scans->removeAll(*id);
    };
    *id = loader_.Queue(std::move(job));
    // Recorded so CancelScans can cancel the job; Done removes the id again when the job ends.
    scans_[tab].append(*id);
}

void FolderLibrary::CancelScans(TTabFolder* tab)
{
    // take removes the tab's entry, so a later Done for these ids finds nothing to change.
    const QList<FolderLoader::JobId> ids = scans_.take(tab);
    for (FolderLoader::JobId id : ids)
        loader_.Cancel(id);
}

// ---- The channels -------------------------------------------------------------------------

// A channel window that was never shown sets itself up first. Its set-up
// opens the device, which moves the channel on by a posted message: what goes
// into the channel now waits until that message is handled, or the move
// would pass over it.
void FolderLibrary::RunOnChannel(int number, std::function<void(ChannelPlayer&)> action)
{
    if (number < FirstChannel || number > LastChannel)
        return;
    // The window is looked up by channel number, 1 to 3.
    ChannelWindow* window = TheProgram().ChannelWindows[size_t(number)];
    if (window && !window->IsSetUp()) {
        window->EnsureSetUp();
        QMetaObject::invokeMethod(
            this,
            [number, action] {
                if (ChannelPlayer* channel = TheProgram().Channel(number))
                    action(*channel);
            },
            Qt::QueuedConnection);
        return;
    }
    if (ChannelPlayer* channel = TheProgram().Channel(number))
        action(*channel);
}

void FolderLibrary::SendSelectedFiles(int index, int channel)
{
    const TTabFolder* tab = Tab(index);
    if (!tab)
        return;
    QList<FileToSend> files;
    for (int i : tab->GetSelectedIndices())
        files.append(ToSend(*tab->FileAt(i)));
    if (files.isEmpty())
        return;
    // The paths are copied into the lambda now, so a deferred run is not affected by later changes
    // to the tab.
    RunOnChannel(channel, [files](ChannelPlayer& player) { AddUntilRefused(player, files); });
}

void FolderLibrary::SendDirectory(const QString& folder, int channel)
{
    if (folder.isEmpty() || channel < FirstChannel || channel > LastChannel)
        return;
    FolderLoader::Job job;
    // The entry is made without subfolders, so only the folder's own files are taken.
    job.Entries = {MakeDirectoryEntry(folder, false)};
    job.AddingText = MessageText(QStringLiteral("adding"));
    job.ProcessingText = ProcessingFileText;
    // Batches are collected in a shared list and sent only from Done, so the channel gets the
    // whole folder at once, in scan order.
    auto found = std::make_shared<QList<FileToSend>>();
    job.FilesFound = [found](TFileDataList files) {
        for (const auto& file : files)
            found->append(ToSend(*file));
    };
    job.Done = [this, found, channel] {
        if (found->isEmpty())
            return;
        RunOnChannel(channel, [found](ChannelPlayer& player) { AddUntilRefused(player, *found); });
    };
    loader_.Queue(std::move(job));
}

// ---- Jingles, auto-programming, start-up --------------------------------------------------

const TOFileData* FolderLibrary::PickJingle(int& counter, bool random, bool fromSelected) const
{
    const TTabFolder* jingles = Tab(JingleTab);
    if (!jingles)
        return nullptr;
    QRandomGenerator& generator = *TheProgram().Random;
    if (!fromSelected) {
        // Without fromSelected the position indexes the whole tab.
        const int position = PickJinglePosition(counter, jingles->FileCount(), random, generator);
        return jingles->FileAt(position);
    }
    const QList<int> selected = jingles->GetSelectedIndices();
    const int position = PickJinglePosition(counter, int(selected.size()), random, generator);
    // Here the position indexes the selection and is mapped back to the tab's own index; a
    // negative position gives null.
    return position < 0 ? nullptr : jingles->FileAt(selected[position]);
}

void FolderLibrary::AutoProgram(int channel, int everySongs, int everySeconds, bool random, bool fromSelected)
{
    if (channel < FirstChannel || channel > LastChannel)
        return;
    // The weights on the settings window count at once, saved or not.
    if (const auto& shownWeight = TheProgram().AutoProgWeight) {
        for (int k = 1; k <= AutoProgTabCount; ++k)
            Options.AutoProgWeight[k] = shownWeight(k);
    }
    QRandomGenerator& generator = *TheProgram().Random;
    QList<TTwoIntRec> picks;
    for (int k = FirstAutoProgTab; k <= AutoProgTabCount; ++k) {
        const TTabFolder* tab = Tab(k);
        const int count = tab ? tab->FileCount() : 0;
        const int weight = Options.AutoProgWeight[k];
        // AutoProgramPickCount turns the weight and the file count into the number of files this
        // tab gives.
        const int taken = AutoProgramPickCount(weight, count);
        QList<int> indexes;
        for (int i = 0; i < count; ++i)
            indexes.append(i);
        // No shuffle is needed when a tab gives none or all of its files, because the combined
        // list is shuffled afterwards anyway.
        if (taken > 0 && taken < count)
            ShuffleList(indexes, generator);
        for (int i = 0; i < taken; ++i)
            picks.append(TTwoIntRec(k, indexes[i]));
    }
    // Picks are (tab, file index) pairs; this shuffle mixes the tabs, so three picks from tab 1
    // and two from tab 2 come out interleaved at random.
    ShuffleList(picks, generator);
    QList<FileToSend> files;
    for (const TTwoIntRec& pick : std::as_const(picks))
        files.append(ToSend(*Tab(pick.First())->FileAt(pick.Second())));
    RunOnChannel(channel, [files, everySongs, everySeconds, random, fromSelected](ChannelPlayer& player) {
        // A file the channel refuses is simply missing from the list.
        for (const FileToSend& file : files)
            player.AddItem(file.Path, file.Keep);
        // -1 means "not this way"; when both are given, everySongs wins.
        if (everySongs != -1)
            player.InsertIndicativosEverySongs(everySongs, random, fromSelected);
        else if (everySeconds != -1)
            player.InsertIndicativosEverySeconds(everySeconds, random, fromSelected);
    });
}

void FolderLibrary::EmergencyKeyPressed()
{
    WriteLogLine(LogEvents::HotKeyPressed(), MessageText(QStringLiteral("soskeypressed")));
    PlayFirstJingleNow(FirstChannel);
}

void FolderLibrary::PlayFirstJingleNow(int channel)
{
    const TTabFolder* jingles = Tab(JingleTab);
    if (!jingles || jingles->FileCount() == 0) {
        WriteLogLine(LogEvents::HotKeyFoundNoJingle(), MessageText(QStringLiteral("soskeypressed")));
        return;
    }
    // Not kept: a repeating list drops the emergency jingle at its next pass.
    const QString path = jingles->FileAt(0)->FullPath;
    RunOnChannel(channel, [path](ChannelPlayer& player) {
        // The count before and after the insert tells whether the channel took the file, and only
        // then does it play.
        const int index = player.NextInLine();
        const int before = player.Count();
        player.InsertItem(index, path, false);
        if (player.Count() > before)
            player.PlayItemNow(index);
    });
}

void FolderLibrary::PlayStartupTab()
{
    for (const auto& tab : tabs_) {
        if (tab->Caption() != StartupTabName)
            continue;
        // Only the first tab named STARTUP counts; an empty one ends the search without playing
        // anything.
        if (tab->FileCount() == 0)
            return;
        QList<FileToSend> files;
        for (int i = 0; i < tab->FileCount(); ++i)
            files.append(ToSend(*tab->FileAt(i)));
        // The tab goes on air from the top of the list: files opened from the
        // desktop that started the program were queued there first, and wait
        // after it in their order.
        RunOnChannel(FirstChannel, [files](ChannelPlayer& player) {
            // next advances by the entries each insert actually added, so a refused file leaves no
            // gap: if the second of three is refused, the third goes to index 1.
            int next = 0;
            for (const FileToSend& file : files) {
                const int before = player.Count();
                player.InsertItem(next, file.Path, file.Keep);
                next += player.Count() - before;
            }
            // Whatever was queued earlier now follows the tab's files, so index 0 is the tab's
            // first accepted file.
            player.PlayItemNow(0);
        });
        return;
    }
}
