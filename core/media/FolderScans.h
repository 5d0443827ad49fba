#pragma once

#include "core/media/OFileData.h"

#include <QString>
#include <memory>
#include <vector>

// The media files a scan found, each with its information read; the list text
// of an entry is its Name. Whoever holds the list owns the objects.
using TFileDataList = std::vector<std::unique_ptr<TOFileData>>;

// Both scans are plain file work with no event loop: run them on a worker thread
// for large folders and hand the list over when done. Entries come sorted by
// name without regard to case; symbolic links to folders are never followed.

// A file name is text to the program (as to Qt, which lists only names that
// are valid UTF-8): a file or folder whose name holds other bytes (copied from
// an old system in its own encoding) cannot be shown, opened or played. A scan
// leaves such names out and counts them, folder by folder, so the operator
// can be told which to rename.
struct LeftOutNames {
    QString folder;
    int count = 0; // the accepted media files and, in a scan with subfolders, the subfolders
    bool operator==(const LeftOutNames&) const = default;
};

// Fills list with the accepted media files of one folder whose information could
// be read. Returns every accepted file, whether or not it could be read; 0 when
// the folder cannot be listed. Names left out go to leftOut, when given.
int ScanFolderFiles(const QString& folder, TFileDataList& list, std::vector<LeftOutNames>* leftOut = nullptr);

// Fills list with the accepted media files of a folder and all its subfolders
// whose names match mask (Windows wildcards, any case; empty or "*.*" means all):
// a folder's own files first, then its subfolders'. An empty folder means the
// current folder. Names left out go to leftOut, when given.
void ScanFolderTree(const QString& folder, const QString& mask, TFileDataList& list,
                    std::vector<LeftOutNames>* leftOut = nullptr);
