/*
 * Keeps the combinations tree, the clipboard of held nodes, the selection the window reports and
 * the file keeper that loads and saves the tree. The constructor starts the periodic reload check
 * and makes every load the keeper hands back collapse the tree to its combinations. The services
 * other windows call load the file first, since they may come before the window has loaded it.
 * Commands read the selection through Selection(), which drops nodes that are gone, and change the
 * tree only through tree_. Folder scans run on a worker thread and hand their paths back through a
 * QFutureWatcher, whose handler checks that the target node still exists.
 */
#include "library/CombinationsEditor.h"

#include "core/MessageBoxes.h"
#include "core/Program.h"
#include "core/ProgramFolder.h"
#include "core/ProgramTimers.h"
#include "core/media/FolderScans.h"
#include "core/media/OFileData.h"
#include "core/media/PlaylistItems.h"
#include "core/uOptions.h"
#include "core/uZelmarGeneral.h"
#include "library/CombinationsQueries.h"
#include "players/ChannelPlayer.h"
#include "players/FileInformation.h"

#include <QFileInfo>
#include <QFutureWatcher>
#include <QRandomGenerator>
#include <QtConcurrent/QtConcurrentRun>

namespace {

const QString CrLf = QStringLiteral("\r\n");
const QString DeleteRootMessage = QStringLiteral("you can not delete combinations root node");
const QString DeleteQuestion = QStringLiteral("Vas a eliminar ");
const QString DeleteQuestionEnd = QString::fromUtf8(
    " \xc2\xbf"
    "Est\xc3\xa1s seguro?");
const QString RenamedFileMissing = QString::fromUtf8(
    "El fichero renombrado no existe. \xc2\xbf"
    "Deseas dejarlo como estaba?");
const QString FolderDialogTitle = QStringLiteral("Selecciona un Directorio");
const QString AllFilesMask = QStringLiteral("*.*");
const QString NameWithLineBreak = QStringLiteral("A combination name cannot hold a line break");

// A theme's record carries its path as name, ckTheme in both kind places and its length; AddTheme
// also uses the path as the node's text.
TCombiData ThemeData(const QString& path, qint64 seconds)
{
    return {path, ckTheme, ckTheme, seconds};
}

// The file's data lives only for this expression: its length is read and the object is freed at
// once.
qint64 FileSeconds(const QString& path)
{
    return TOFileData::CreateFromPath(path, true)->Duration;
}

} // namespace

CombinationsEditor::CombinationsEditor(QObject* parent) : QObject(parent)
{
    // The program's timer source when it has one, else the shared Qt one.
    TimerSource* timers = TheProgram().Timers ? TheProgram().Timers : &QtTimerSource::Shared();
    reloadTimer_ = timers->CreateTimer();
    reloadTimer_->SetHandler([this] { ReloadCheck(); });
    // Checks every ReloadCheckMs, 2000 ms.
    reloadTimer_->Start(ReloadCheckMs);
    // The keeper calls this after a full load and after a partly read one, so either tree shows
    // closed down to its combinations.
    file_.SetLoadedHandler([this] { CollapseToCombinations(); });
}

CombinationsEditor::~CombinationsEditor() = default;

QString CombinationsEditor::MessageText(const QString& id) const
{
    // Without a source the message constants below are shown as they stand.
    return messages_ ? messages_(id) : id;
}

// ---- Selection ----------------------------------------------------------------------------

void CombinationsEditor::SetSelection(const QList<CombiNodeId>& nodes, CombiNodeId current)
{
    // Stored unchecked; Selection() filters out nodes deleted since the window reported them.
    selection_ = nodes;
    current_ = current;
}

QList<CombiNodeId> CombinationsEditor::Selection() const
{
    QList<CombiNodeId> nodes;
    // Keeps selection order, so first() is the first selected and last() the last.
    for (CombiNodeId node : selection_) {
        if (tree_.Exists(node))
            nodes << node;
    }
    return nodes;
}

CombiNodeId CombinationsEditor::Selected() const
{
    const QList<CombiNodeId> nodes = Selection();
    // A focused node that is gone or not selected falls back to the last selected: selection [4,
    // 7] with focus 9 gives 7; no node left gives 0.
    if (nodes.contains(current_))
        return current_;
    return nodes.isEmpty() ? 0 : nodes.last();
}

void CombinationsEditor::Select(const QList<CombiNodeId>& nodes)
{
    selection_ = nodes;
    // The focus moves to the last given node, and the window is told to show exactly these as
    // selected.
    current_ = nodes.isEmpty() ? 0 : nodes.last();
    emit SelectionRequested(nodes);
}

// ---- The file -----------------------------------------------------------------------------

void CombinationsEditor::LoadCombinationsFile()
{
    file_.Load();
}

void CombinationsEditor::ReloadCheck()
{
    // The signal goes out only when a newer file was found and read in full.
    if (file_.ReloadIfChanged())
        emit ReloadedFromDisk();
}

bool CombinationsEditor::SaveToDisk()
{
    // byHand true: a file that could not be read is kept aside and saved over even while the tree
    // is unchanged.
    return file_.Save(true);
}

bool CombinationsEditor::SaveIfNamed()
{
    // byHand false: an unreadable file is left alone while the tree is unchanged since that failed
    // read.
    return file_.Save(false);
}

bool CombinationsEditor::SaveIfChanged()
{
    return file_.SaveIfChanged();
}

void CombinationsEditor::EnsureRootNode()
{
    if (tree_.Count() > 0)
        return;
    // The revision before the root is added; TakeAsUnchanged moves the saved mark past the root
    // only if it stood at this revision, so changes not yet saved still count.
    const quint64 before = tree_.Revision();
    const CombiNodeId root = tree_.AddNode(0, RootName, TCombiData{RootName, ckRoot, 0, 0});
    // The root alone is no change the operator made.
    file_.TakeAsUnchanged(before);
    Select({root});
}

void CombinationsEditor::CollapseToCombinations()
{
    // The first node is the root.
    const CombiNodeId root = tree_.First();
    if (!root)
        return;
    // The root stays open so its combinations show.
    tree_.SetExpanded(root, true);
    for (CombiNodeId combination : tree_.Children(root)) {
        // Walks each combination's subtree in tree order, stopping when NextInTree leaves it or
        // returns 0, and closes every node in it, so themes are hidden.
        for (CombiNodeId node = combination; node && tree_.IsNodeInSubtree(combination, node);
             node = tree_.NextInTree(node))
            tree_.SetExpanded(node, false);
    }
}

// ---- Services -----------------------------------------------------------------------------

bool CombinationsEditor::GetCombinationFiles(const QString& name, QStringList& files, QStringList& durations)
{
    // EnsureLoaded loads only when the file name differs from the one last loaded.
    file_.EnsureLoaded();
    return CombinationFiles(tree_, name, files, durations);
}

bool CombinationsEditor::AddCombination(const QString& name, const QList<TTemaData>& entries)
{
    file_.EnsureLoaded();
    CombiNodeId combination = 0;
    // An empty or line-broken name adds nothing; the result is true either way.
    if (!AddCombinationNode(name, &combination))
        return true;
    for (const TTemaData& entry : entries)
        AddTheme(combination, entry.FileName, entry.Duration, -1);
    return true;
}

bool CombinationsEditor::CombinationExists(const QString& name)
{
    file_.EnsureLoaded();
    return HasCombinationNamed(tree_, name);
}

void CombinationsEditor::ListCombinations(QStringList& names, QStringList& indices)
{
    file_.EnsureLoaded();
    CombinationPlaces(tree_, names, indices);
}

// ---- The menu -----------------------------------------------------------------------------

CombinationsMenuVisibility CombinationsEditor::PopupVisibility(const CombinationsMenuVisibility& current) const
{
    const CombiNodeId selected = Selected();
    CombinationsMenuInput input;
    // -1 stands for no selection in the menu's decision.
    input.selectedKind = selected ? tree_.Data(selected).Kind : -1;
    input.selectedCount = int(Selection().size());
    input.clipboardEmpty = clipboard_.IsEmpty();
    input.clipboardKind = clipboard_.GetSourceKind();
    return DecideCombinationsMenu(current, input);
}

// Combination items name their combination on one line ("[COMB 0 name ]"), and
// the scheduler's programs keep them so: a name with a line break could never
// be found again.
bool CombinationsEditor::AcceptableCombinationName(const QString& name) const
{
    // Both kinds of line break are refused.
    if (!name.contains(QLatin1Char('\n')) && !name.contains(QLatin1Char('\r')))
        return true;
    ShowMessage(MessageText(NameWithLineBreak), dialogParent_);
    return false;
}

bool CombinationsEditor::AddCombinationNode(const QString& name, CombiNodeId* node)
{
    // An empty name is refused without a message; a line break is reported by
    // AcceptableCombinationName.
    if (name.isEmpty() || !AcceptableCombinationName(name))
        return false;
    // A combination always goes under the root, which an empty tree gets first.
    EnsureRootNode();
    // Combinations always hang from the root, tree_.First(), and start with no length of their
    // own.
    const CombiNodeId combination =
        tree_.AddNode(tree_.First(), name, TCombiData{name, ckCombination, ckCombination, 0});
    tree_.SetExpanded(combination, true);
    Select({combination});
    if (node)
        *node = combination;
    return true;
}

CombiNodeId CombinationsEditor::AddTheme(CombiNodeId parent, const QString& path, qint64 seconds, int row)
{
    // row is the position among the parent's children: -1 appends, 0 puts the theme first.
    return tree_.AddNode(parent, path, ThemeData(path, seconds), row);
}

void CombinationsEditor::AddThemeFromFileData(const TOFileData& file, CombiNodeId node)
{
    // The node may have been deleted while the file's data was being read.
    if (!tree_.Exists(node))
        return;
    AddTheme(node, file.FullPath, file.Duration, 0);
}

void CombinationsEditor::ExpandWithDescendants(CombiNodeId node)
{
    // Same subtree walk as CollapseToCombinations, but it includes node itself and opens
    // everything.
    for (CombiNodeId n = node; n && tree_.IsNodeInSubtree(node, n); n = tree_.NextInTree(n))
        tree_.SetExpanded(n, true);
}

void CombinationsEditor::ExpandAll(bool expanded)
{
    // Every node, the root included, in pre-order.
    for (CombiNodeId node : tree_.PreOrder())
        tree_.SetExpanded(node, expanded);
}

void CombinationsEditor::DeleteSelectedNodes()
{
    const QList<CombiNodeId> nodes = Selection();
    if (nodes.isEmpty())
        return;
    QString list;
    bool rootAmong = false;
    // Names are listed from the last selected to the first, one per line, in quotes.
    for (qsizetype i = nodes.size() - 1; i >= 0; --i) {
        list += QLatin1Char('"') + tree_.Data(nodes[i]).Name + QLatin1Char('"') + CrLf;
        // The root is the tree's first node; deleting it is refused before any question is asked.
        rootAmong = rootAmong || nodes[i] == tree_.First();
    }
    if (rootAmong) {
        ShowMessage(MessageText(DeleteRootMessage), dialogParent_);
        return;
    }
    if (!AskYesNo(DeleteQuestion + CrLf + list + CrLf + DeleteQuestionEnd, dialogParent_, false))
        return;
    // A node that went with an ancestor is no longer there to delete.
    for (qsizetype i = nodes.size() - 1; i >= 0; --i)
        tree_.Delete(nodes[i]);
}

void CombinationsEditor::EmitSelection(int channel)
{
    // A channel number with no player does nothing.
    ChannelPlayer* player = TheProgram().Channel(channel);
    if (!player)
        return;
    const QList<CombiNodeId> nodes = Selection();
    // From the last selected to the first: a theme goes in as one item; a combination goes in as a
    // BEGIN label, its direct theme children in order, and an END label; the root and any other
    // kind add nothing.
    for (qsizetype i = nodes.size() - 1; i >= 0; --i) {
        const TCombiData& data = tree_.Data(nodes[i]);
        if (data.Kind == ckTheme) {
            player->AddItem(data.Name, true);
        } else if (data.Kind == ckCombination) {
            player->AddLabel(MakeLabelLine(QStringLiteral("BEGIN ") + data.Name), true);
            for (CombiNodeId child : tree_.Children(nodes[i])) {
                // Children of other kinds are skipped.
                if (tree_.Data(child).Kind == ckTheme)
                    player->AddItem(tree_.Data(child).Name, true);
            }
            player->AddLabel(MakeLabelLine(QStringLiteral("END ") + data.Name), true);
        }
    }
}

// Each position, from the last child backwards, changes places with a child
// drawn at random; the array keeps following the same nodes as they move.
void CombinationsEditor::RandomOrder()
{
    // The program's generator when it has one, else Qt's global generator.
    QRandomGenerator* random = TheProgram().Random ? TheProgram().Random : QRandomGenerator::global();
    for (CombiNodeId node : Selection()) {
        QList<CombiNodeId> children = tree_.Children(node);
        // Reversed so index 0 is the last child, the first position that is swapped.
        std::reverse(children.begin(), children.end());
        const int count = int(children.size());
        for (int p = 0; p < count; ++p) {
            // bounded(count) gives 0..count-1, so j-1 is a valid index: with 3 children, p = 0 and
            // a draw of 2, the last child swaps with the first. No children means the loop never
            // draws.
            const int j = int(random->bounded(count)) + 1;
            // Swapping moves the nodes, not the ids, so children[] still names the same nodes at
            // their new places.
            tree_.SwapTreeNodes(children[p], children[j - 1]);
        }
    }
    emit RepaintRequested();
}

void CombinationsEditor::PlaySelectedOnPFL()
{
    const QList<CombiNodeId> nodes = Selection();
    // PFLPlay is an optional callback of the program; without it nothing plays.
    if (nodes.isEmpty() || !TheProgram().PFLPlay)
        return;
    // Only the first selected node plays, sent as an audio file whatever its kind.
    TheProgram().PFLPlay(tree_.Data(nodes.first()).Name, lkAudioFile);
}

void CombinationsEditor::ShowSelectedInformation()
{
    const QList<CombiNodeId> nodes = Selection();
    if (nodes.isEmpty())
        return;
    // Only the first selected node is shown.
    ShowFileInformation(tree_.Data(nodes.first()).Name, dialogParent_);
}

// The chosen files go in from the last to the first, each at the end.
void CombinationsEditor::AddThemes()
{
    const CombiNodeId node = Selected();
    // The selected node becomes the parent of every chosen file.
    if (!node || !TheProgram().OpenFiles)
        return;
    const QStringList files = TheProgram().OpenFiles(dialogParent_, AudioFileFilter);
    // Checked again after the dialog, since the tree may have changed while it was open.
    if (!tree_.Exists(node))
        return;
    // Each is appended, last file first, so files a, b end up as b, a; each file's length is read
    // here on the main thread.
    for (qsizetype i = files.size() - 1; i >= 0; --i)
        AddTheme(node, files[i], FileSeconds(files[i]), -1);
    ExpandWithDescendants(node);
}

// A folder tree can hold thousands of files: the scan runs on a worker thread
// so the main thread, which moves the channels on, never waits for it.
void CombinationsEditor::AddDirectory(bool withSubfolders)
{
    const CombiNodeId node = Selected();
    if (!node || !TheProgram().SelectFolder)
        return;
    // The dialog opens at the program's folder; an empty answer means it was cancelled.
    const QString folder = TheProgram().SelectFolder(dialogParent_, FolderDialogTitle, AppFolder());
    if (folder.isEmpty())
        return;
    // A child of the editor, which is how ScanRunning finds it.
    auto* watcher = new QFutureWatcher<ScanResult>(this);
    // The watcher lives on the main thread, so this handler runs there and may touch the tree.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        const ScanResult result = watcher->result();
        // Freed later, after the result has been copied out.
        watcher->deleteLater();
        AddScannedFiles(result.node, result.paths, result.seconds);
    });
    // The worker gets only copies of the node id, the folder and the flag, and never touches the
    // tree.
    watcher->setFuture(QtConcurrent::run([node, folder, withSubfolders] {
        TFileDataList files;
        if (withSubfolders)
            ScanFolderTree(folder, AllFilesMask, files);
        else
            ScanFolderFiles(folder, files);
        ScanResult result;
        result.node = node;
        // Paths and lengths are appended in pairs, so the same index names the same file.
        for (const auto& file : files) {
            result.paths << file->FullPath;
            result.seconds << file->Duration;
        }
        return result;
    }));
}

bool CombinationsEditor::ScanRunning() const
{
    // A finished watcher waiting for deleteLater no longer counts.
    for (const auto* watcher : findChildren<QFutureWatcher<ScanResult>*>()) {
        if (!watcher->isFinished())
            return true;
    }
    return false;
}

void CombinationsEditor::AddScannedFiles(CombiNodeId node, const QStringList& paths, const QList<qint64>& seconds)
{
    // The node may have gone while the folder was scanned.
    if (!tree_.Exists(node))
        return;
    // Appended in the order the scan found them.
    for (qsizetype i = 0; i < paths.size(); ++i)
        AddTheme(node, paths[i], seconds[i], -1);
    ExpandWithDescendants(node);
}

void CombinationsEditor::ShowSearch()
{
    if (TheProgram().ShowSearchWindow)
        TheProgram().ShowSearchWindow();
}

// ---- Clipboard ----------------------------------------------------------------------------

void CombinationsEditor::CopyOrCut(qint32 mode)
{
    const CombiNodeId selected = Selected();
    if (!selected)
        return;
    // The kind of the selected node is kept as the clipboard's source kind, with every selected
    // node held.
    clipboard_.SetItems(tree_.Data(selected).Kind, mode, Selection());
    // Held nodes are drawn in their own look, so the view is repainted although the tree did not
    // change.
    emit RepaintRequested();
}

void CombinationsEditor::Copy()
{
    CopyOrCut(TXClipboard::ModeCopy);
}

void CombinationsEditor::Cut()
{
    CopyOrCut(TXClipboard::ModeCut);
}

void CombinationsEditor::Unselect()
{
    // Drops what the clipboard held without touching the tree.
    clipboard_.Clear();
    emit RepaintRequested();
}

// One held node onto the target; false when the paste has to stop (themes onto a theme).
bool CombinationsEditor::PasteOne(CombiNodeId held, CombiNodeId target)
{
    const qint32 heldKind = tree_.Data(held).Kind;
    const qint32 targetKind = tree_.Data(target).Kind;
    const bool cut = clipboard_.GetMode() == TXClipboard::ModeCut;
    // A theme onto a combination: a cut moves it to be the first child; a copy keeps its name.
    if (heldKind == ckTheme && targetKind == ckCombination) {
        if (cut)
            tree_.MoveToFirstChild(held, target);
        else
            tree_.CopyTreeNode(held, target, ModeThemes);
    } else if (heldKind == ckCombination) {
        if (cut) {
            tree_.MoveBefore(held, target);
            tree_.SetExpanded(held, true);
        } else if (const CombiNodeId copy = tree_.CopyTreeNode(held, target, ModeCombination)) {
            Select({copy});
            ExpandWithDescendants(copy);
        }
    } else if (heldKind == ckTheme && targetKind == ckTheme) {
        return false;
    } else {
        tree_.MoveBefore(held, target);
        ExpandWithDescendants(target);
    }
    return true;
}

void CombinationsEditor::Paste()
{
    const CombiNodeId target = Selected();
    if (!target)
        return;
    // Held nodes go in clipboard order; ones deleted since are skipped.
    for (CombiNodeId held : clipboard_.Items()) {
        if (!tree_.Exists(held))
            continue;
        if (!PasteOne(held, target))
            return; // the clipboard keeps what it holds
    }
    // Cleared after a complete paste, for Copy as for Cut.
    clipboard_.Clear();
    emit RepaintRequested();
}

// ---- Renaming -----------------------------------------------------------------------------

bool CombinationsEditor::CanRename(CombiNodeId node) const
{
    const qint32 kind = tree_.Data(node).Kind;
    // Only combinations and themes can be renamed; the root keeps its text.
    return tree_.Exists(node) && (kind == ckCombination || kind == ckTheme);
}

void CombinationsEditor::Renamed(CombiNodeId node, const QString& text)
{
    if (!CanRename(node))
        return;
    TCombiData data = tree_.Data(node);
    // A combination name with a line break is refused and the old text stays.
    if (data.Kind == ckCombination && !AcceptableCombinationName(text))
        return;
    QString final = text;
    // A theme renamed to a path that is not a file: a yes keeps the old path, a no keeps the new
    // text.
    if (data.Kind == ckTheme && !QFileInfo(text).isFile() && AskYesNo(RenamedFileMissing, dialogParent_, true))
        final = data.Name;
    // Text and record both take the final name, so the view and the saved record agree.
    tree_.SetText(node, final);
    data.Name = final;
    tree_.SetData(node, data);
}

// ---- Drag and drop ------------------------------------------------------------------------

bool CombinationsEditor::CanDragSelection() const
{
    const CombiNodeId selected = Selected();
    // Level 0 is the root, which can never be dragged.
    return selected && tree_.Level(selected) > 0;
}

QStringList CombinationsEditor::DraggedItems() const
{
    return ItemsOfNodes(tree_, Selection());
}

bool CombinationsEditor::AcceptsFilesOn(CombiNodeId target) const
{
    return tree_.Exists(target) && tree_.Data(target).Kind == ckCombination;
}

bool CombinationsEditor::AcceptsTreeDropOn(CombiNodeId target) const
{
    // The drag is judged by the selected node alone.
    const CombiNodeId dragged = Selected();
    if (!tree_.Exists(target) || !dragged)
        return false;
    // Onto itself, one of its children or its own parent, a node would stay where it is.
    if (dragged == target || dragged == tree_.Parent(target) || tree_.Parent(dragged) == target)
        return false;
    // Neither the root nor a drop onto it.
    if (tree_.Level(dragged) == 0 || tree_.Level(target) == 0)
        return false;
    // A node cannot go under one of its own descendants.
    if (tree_.IsNodeInSubtree(dragged, target))
        return false;
    // A combination onto a theme is refused; every other pair passes.
    return !(tree_.Data(dragged).Kind == ckCombination && tree_.Data(target).Kind == ckTheme);
}

// Each entry goes in as the first child, from the last to the first, so the
// themes stand in the list's order.
void CombinationsEditor::DropFiles(const QStringList& paths, CombiNodeId target)
{
    if (!AcceptsFilesOn(target))
        return;
    // Each goes in as first child, last path first, so paths a, b end as a, b before the existing
    // children.
    for (qsizetype i = paths.size() - 1; i >= 0; --i) {
        // Each file's data is read here on the main thread and freed after its theme is added.
        const std::unique_ptr<TOFileData> file = TOFileData::CreateFromPath(paths[i], true);
        AddThemeFromFileData(*file, target);
    }
    tree_.SetExpanded(target, true);
}

void CombinationsEditor::DropSelection(CombiNodeId target)
{
    if (!AcceptsTreeDropOn(target))
        return;
    // The kind of the selected node decides for the whole selection.
    const qint32 draggedKind = tree_.Data(Selected()).Kind;
    const qint32 targetKind = tree_.Data(target).Kind;
    const bool themeOnCombination = draggedKind == ckTheme && targetKind == ckCombination;
    const bool themeOnTheme = draggedKind == ckTheme && targetKind == ckTheme;
    const bool combinationOnCombination = draggedKind == ckCombination && targetKind == ckCombination;
    // Any pair but these three does nothing.
    if (!themeOnCombination && !themeOnTheme && !combinationOnCombination)
        return;
    for (CombiNodeId node : Selection()) {
        if (themeOnCombination) {
            // Each node becomes the first child in turn, so a selection [x, y] ends as y, x at the
            // top.
            tree_.MoveToFirstChild(node, target);
            tree_.SetExpanded(node, true);
            continue;
        }
        // Each node goes before the target in selection order, so [x, y] ends as x, y, target.
        tree_.MoveBefore(node, target);
        if (tree_.Data(node).Kind == ckCombination)
            tree_.SetExpanded(node, true);
        if (themeOnTheme)
            tree_.SetExpanded(target, true);
    }
}
