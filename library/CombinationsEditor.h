#pragma once

#include "core/CombinationsClipboard.h"
#include "core/CombinationsTree.h"
#include "library/CombinationsFileKeeper.h"
#include "library/CombinationsMenu.h"
#include "players/TemaData.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

class ProgramTimer;
class QWidget;
class TOFileData;

// The combinations editor's state and behaviour, apart from its window: the
// tree of "combinations.dat" with its file, the clipboard, the selection the
// window reports, every command of the window's menu, the drops, and the
// services other windows call (the channels resolve combination items and
// save their lists as combinations through it).
//
// The window shows the tree and forwards the operator's commands; the editor
// asks what it must ask through the program's message boxes and dialogs.
//
// Thread: main thread. The folder scans of "Add directory" run on a worker
// thread and hand their files back to the main thread.
class CombinationsEditor : public QObject {
    Q_OBJECT
public:
    static constexpr int ReloadCheckMs = 2000;
    static constexpr int ModeCombination = 1; // CopyTreeNode: the copy is "Copia de " + name
    static constexpr int ModeThemes = 2;      // CopyTreeNode: names unchanged
    static inline const QString RootName = QStringLiteral("COMBINACIONES");

    explicit CombinationsEditor(QObject* parent = nullptr);
    ~CombinationsEditor() override;

    CombinationsTree& Tree() { return tree_; }
    const CombinationsTree& Tree() const { return tree_; }
    const TXClipboard& Clipboard() const { return clipboard_; }

    // Texts of the language file by their ids; without a source the id itself.
    void SetMessageTextSource(std::function<QString(const QString&)> source) { messages_ = std::move(source); }
    // The window the editor's boxes and dialogs belong to.
    void SetDialogParent(QWidget* parent)
    {
        dialogParent_ = parent;
        file_.SetDialogParent(parent);
    }

    // ---- Selection, as the window reports it ------------------------------------------------
    // The selected nodes in the order they were selected, and the one with the focus.
    void SetSelection(const QList<CombiNodeId>& nodes, CombiNodeId current);
    // The selected nodes that still exist, in selection order.
    QList<CombiNodeId> Selection() const;
    // "The selected node": the focused one when it is selected, else the last selected.
    CombiNodeId Selected() const;

    // ---- The file ---------------------------------------------------------------------------
    // Loads the combinations file (CombinationsFileName) and collapses the tree to its
    // combinations. A file that cannot be read leaves the tree as it is and is reported once.
    void LoadCombinationsFile();
    // The reload check of every 2 seconds: a file newer than the one loaded is loaded again.
    void ReloadCheck();
    // "Save to disk": false (after telling the operator) when the file could not be written.
    // A file that could not be read is kept aside ("combinations.dat.bad") first.
    bool SaveToDisk();
    // Saves when the file name is set (the settings save at the program's end); a
    // file that could not be read is not saved over while the tree is unchanged.
    bool SaveIfNamed();
    // Saves when the tree changed since it was last loaded or saved.
    bool SaveIfChanged();
    void EnsureRootNode();
    void CollapseToCombinations();

    // ---- Services for the other windows -----------------------------------------------------
    // The themes (paths and lengths in seconds) that follow the first combination of that
    // name (exact); false when there is none.
    bool GetCombinationFiles(const QString& name, QStringList& files, QStringList& durations);
    // A new combination of the entries' files and lengths (labels and line-in events give
    // themes without a name). True.
    bool AddCombination(const QString& name, const QList<TTemaData>& entries);
    // Whether a combination of that name exists, ASCII letters compared without regard to case.
    bool CombinationExists(const QString& name);
    // Each combination's name and its place among all nodes in tree order (the root is 0).
    void ListCombinations(QStringList& names, QStringList& indices);

    // ---- The menu ---------------------------------------------------------------------------
    // What the popup shows when it opens, from what it showed before.
    CombinationsMenuVisibility PopupVisibility(const CombinationsMenuVisibility& current) const;

    // "New": false for an empty name, and for one with a line break, which no
    // combination item could carry (the operator is told).
    bool AddCombinationNode(const QString& name, CombiNodeId* node = nullptr);
    void AddThemeFromFileData(const TOFileData& file, CombiNodeId node);
    void DeleteSelectedNodes();
    void EmitSelection(int channel);
    void RandomOrder();
    void PlaySelectedOnPFL();
    void ShowSelectedInformation();
    void AddThemes();
    void AddDirectory(bool withSubfolders);
    void ShowSearch();
    void Copy();
    void Cut();
    void Paste();
    void Unselect();
    void ExpandAll(bool expanded);

    // ---- Renaming in place ------------------------------------------------------------------
    bool CanRename(CombiNodeId node) const;
    // The edit of a node's text ended with text.
    void Renamed(CombiNodeId node, const QString& text);

    // ---- Drag and drop ----------------------------------------------------------------------
    // What a drag out of the tree carries: the item strings a channel or a block appends.
    QStringList DraggedItems() const;
    bool CanDragSelection() const;
    bool AcceptsFilesOn(CombiNodeId target) const;
    bool AcceptsTreeDropOn(CombiNodeId target) const;
    // Files of the file search or a folder page, dropped on a combination.
    void DropFiles(const QStringList& paths, CombiNodeId target);
    // The tree's own selection dropped on a node.
    void DropSelection(CombiNodeId target);

    // Whether a folder scan of "Add directory" is still running.
    bool ScanRunning() const;

signals:
    // The reload check loaded a changed file.
    void ReloadedFromDisk();
    // The window shows these nodes selected (and only these).
    void SelectionRequested(const QList<CombiNodeId>& nodes);
    // What is drawn changed without the tree changing (the clipboard).
    void RepaintRequested();

private:
    struct ScanResult {
        CombiNodeId node = 0;
        QStringList paths;
        QList<qint64> seconds;
    };

    QString MessageText(const QString& id) const;
    bool AcceptableCombinationName(const QString& name) const;
    void Select(const QList<CombiNodeId>& nodes);
    void ExpandWithDescendants(CombiNodeId node);
    CombiNodeId AddTheme(CombiNodeId parent, const QString& path, qint64 seconds, int row);
    void CopyOrCut(qint32 mode);
    bool PasteOne(CombiNodeId held, CombiNodeId target);
    void AddScannedFiles(CombiNodeId node, const QStringList& paths, const QList<qint64>& seconds);

    CombinationsTree tree_;
    TXClipboard clipboard_;
    QList<CombiNodeId> selection_;
    CombiNodeId current_ = 0;
    std::function<QString(const QString&)> messages_;
    QWidget* dialogParent_ = nullptr;
    CombinationsFileKeeper file_{tree_};
    std::unique_ptr<ProgramTimer> reloadTimer_;
};
