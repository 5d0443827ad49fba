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

// Fills list with the accepted media files of one folder whose information could
// be read. Returns every accepted file, whether or not it could be read; 0 when
// the folder cannot be listed.
int ScanFolderFiles(const QString& folder, TFileDataList& list);

// Fills list with the accepted media files of a folder and all its subfolders
// whose names match mask (Windows wildcards, any case; empty or "*.*" means all):
// a folder's own files first, then its subfolders'. An empty folder means the
// current folder.
void ScanFolderTree(const QString& folder, const QString& mask, TFileDataList& list);
