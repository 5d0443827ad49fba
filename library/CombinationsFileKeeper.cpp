/*
 * Keeps the tree in step with its file: it remembers the name the tree was read from, the file's
 * modification time then and the tree revision last saved. Loads and reloads compare these with
 * the current file name and modification time, and saves compare the tree revision, so that
 * unchanged data is neither read nor written again. A file that could not be read is remembered as
 * damaged with its time, size and the tree revision then; while it is unchanged, automatic saves
 * leave it alone, and any other save first copies it to a free ".bad" name. The loaded handler
 * runs after every full load and after a partly read one.
 */
#include "library/CombinationsFileKeeper.h"

#include "core/CombinationsFile.h"
#include "core/FailedSaves.h"
#include "core/MessageBoxes.h"
#include "core/WholeFileSave.h"
#include "core/uOptions.h"

#include <QFileInfo>

namespace {

const QString DamagedSuffix = QStringLiteral(".bad");
// Copies are named with the suffix alone, then with the suffix followed by 1 to 999.
constexpr int MaxDamagedCopies = 1000;

} // namespace

qint64 CombinationsFileKeeper::FileAge()
{
    const QFileInfo file(CombinationsFileName);
    // -1 when the file does not exist.
    return file.exists() ? file.lastModified().toMSecsSinceEpoch() : -1;
}

bool CombinationsFileKeeper::Load()
{
    if (CombinationsFileName.isEmpty())
        return false;
    QString error;
    const CombinationsLoad result = LoadTreeFromFile(tree_, CombinationsFileName, error);
    // Set even when reading failed, so EnsureLoaded does not try again on every call.
    loadedFrom_ = CombinationsFileName;
    // The age of a damaged file is kept too, so that it is reported once and
    // read again only once it has changed.
    storedAge_ = FileAge();
    if (result == CombinationsLoad::Unreadable || result == CombinationsLoad::PartlyRead) {
        // A tree made of what the file still held is shown as any loaded tree is.
        if (result == CombinationsLoad::PartlyRead && loaded_)
            loaded_();
        damaged_ = DamagedFile{storedAge_, QFileInfo(CombinationsFileName).size(), tree_.Revision()};
        ShowError(QStringLiteral("Error reading ") + CombinationsFileName + QStringLiteral(": ") + error,
                  dialogParent_);
        return false;
    }
    damaged_.reset();
    if (loaded_)
        loaded_();
    // The saved mark moves only after a full read; a damaged read relies on damaged_ instead.
    savedRevision_ = tree_.Revision();
    return true;
}

bool CombinationsFileKeeper::EnsureLoaded()
{
    if (CombinationsFileName.isEmpty())
        return false;
    if (loadedFrom_ != CombinationsFileName)
        Load();
    return true;
}

bool CombinationsFileKeeper::ReloadIfChanged()
{
    if (CombinationsFileName.isEmpty())
        return false;
    const qint64 age = FileAge();
    // Nothing is read while the name is the same and the file is no newer; a missing file gives -1
    // and is never newer.
    if (loadedFrom_ == CombinationsFileName && age <= storedAge_)
        return false;
    // True only when the load read the whole file and the file exists.
    return Load() && age >= 0;
}

bool CombinationsFileKeeper::SetDamagedFileAside(QString& error) const
{
    for (int n = 0; n < MaxDamagedCopies; ++n) {
        const QString aside = CombinationsFileName + DamagedSuffix + (n ? QString::number(n) : QString());
        if (QFileInfo::exists(aside))
            continue;
        // The first free name gets the copy; an existing file is not overwritten.
        return CopyWholeFile(CombinationsFileName, aside, WholeFileSave::Existing::Keep, error);
    }
    error = QStringLiteral("no free name beside it");
    return false;
}

bool CombinationsFileKeeper::Save(bool byHand)
{
    if (!EnsureLoaded())
        return true;
    if (damaged_) {
        // The damaged file still has the time and size it had when it failed to read.
        const bool unchangedFile =
            FileAge() == damaged_->age && QFileInfo(CombinationsFileName).size() == damaged_->size;
        // An automatic save with the tree unchanged since that read does nothing.
        if (unchangedFile && !byHand && tree_.Revision() == damaged_->revision)
            return true;
        QString error;
        // The file is copied aside only while it is as it was read; a file that changed since is
        // saved over without a copy.
        if (unchangedFile && !SetDamagedFileAside(error)) {
            ReportFailedSave(CombinationsFileName,
                             QStringLiteral("the unreadable file could not be kept aside: ") + error, dialogParent_);
            return false;
        }
    }
    QString error;
    if (!SaveTreeToFile(tree_, CombinationsFileName, error)) {
        ReportFailedSave(CombinationsFileName, error, dialogParent_);
        return false;
    }
    damaged_.reset();
    savedRevision_ = tree_.Revision();
    return true;
}

bool CombinationsFileKeeper::SaveIfChanged()
{
    // Nothing loaded, or loaded from another name, or no change since the last save: nothing to
    // do, and true.
    if (loadedFrom_.isEmpty() || loadedFrom_ != CombinationsFileName || tree_.Revision() == savedRevision_)
        return true;
    return Save(false);
}

void CombinationsFileKeeper::TakeAsUnchanged(quint64 before)
{
    // Each mark follows only if it stood at the revision before the change, as EnsureRootNode uses
    // it.
    if (damaged_ && damaged_->revision == before)
        damaged_->revision = tree_.Revision();
    if (savedRevision_ == before)
        savedRevision_ = tree_.Revision();
}
