#pragma once

#include "core/CombinationsTree.h"

#include <QString>
#include <functional>
#include <optional>

class QWidget;

// Keeps the combinations tree and "combinations.dat" (CombinationsFileName)
// in step: it loads the file, notices when the file changed on disk, and
// writes the tree back. It never loses either side:
// - a file that cannot be read leaves the tree as it is (but for a tree of a
//   root alone, which takes the nodes read before the damage) and is reported
//   once (not at every check), and is not saved over while the tree is
//   unchanged; a save over it keeps its bytes aside first ("combinations.dat.bad");
// - a tree that never saw the file is never written over it: every save and
//   every service reads the file first.
//
// Thread: main thread only.
class CombinationsFileKeeper {
public:
    explicit CombinationsFileKeeper(CombinationsTree& tree) : tree_(tree) {}

    // The window the keeper's error boxes belong to.
    void SetDialogParent(QWidget* parent) { dialogParent_ = parent; }
    // Called after each load that read the file (or found none).
    void SetLoadedHandler(std::function<void()> loaded) { loaded_ = std::move(loaded); }

    // Loads the file into the tree. True when the tree now holds the file.
    bool Load();
    // Loads the file unless it was loaded already; false while no file is named.
    bool EnsureLoaded();
    // True when the file changed since it was loaded (or was never looked at),
    // and was then loaded again.
    bool ReloadIfChanged();
    // Writes the tree. byHand: the operator asked, so an unreadable file is
    // replaced (its bytes kept aside) even while the tree is unchanged. False
    // (after telling the operator) when the file could not be written.
    bool Save(bool byHand);
    // Writes the tree when it changed since it was last loaded or saved.
    bool SaveIfChanged();
    // The tree changed from revision before to its revision now without a
    // change of the operator's (a root added to an empty tree).
    void TakeAsUnchanged(quint64 before);

private:
    struct DamagedFile {
        qint64 age = -1;
        qint64 size = -1;
        quint64 revision = 0;
    };

    static qint64 FileAge();
    // A copy of the unreadable file under a free name beside it; false, with
    // the reason in error, when none could be made.
    bool SetDamagedFileAside(QString& error) const;

    CombinationsTree& tree_;
    QWidget* dialogParent_ = nullptr;
    std::function<void()> loaded_;
    // The file as last loaded: its age (-1 before the first load and while missing), the
    // name it was loaded from, and the tree's revision at the last load or save.
    qint64 storedAge_ = -1;
    QString loadedFrom_;
    quint64 savedRevision_ = 0;
    std::optional<DamagedFile> damaged_;
};
