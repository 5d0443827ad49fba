#pragma once

#include <QString>

class QRandomGenerator;

// The rules of the folder tabs that need no window: directory entries, the
// protected tabs, the jingle pick and the auto-programming counts.

// A directory entry of a tab: a folder path, or "*" followed by a folder path
// for a folder scanned with all its subfolders.
struct DirectoryEntry {
    QString Path;
    bool WithSubfolders = false;
};

DirectoryEntry ParseDirectoryEntry(const QString& entry);
QString MakeDirectoryEntry(const QString& path, bool withSubfolders);
// The entry with a relative path made absolute under the program folder
// (which ends in "/"), keeping its "*".
QString AbsoluteDirectoryEntry(const QString& entry, const QString& programFolder);
// The last component of the entry's folder: its caption in the menu.
QString DirectoryEntryCaption(const QString& entry);
// True when the entry can be kept as a key of the settings file and read back
// the same: no "=", no line break, no blanks around it. Other folders are not
// taken as entries, since the next start would lose or mangle them.
bool DirectoryEntryStorable(const QString& entry);

// The tab name as it is kept: without blanks around it. An empty result is no
// name (the settings file reads an empty name as the end of the tabs).
QString CleanFolderName(const QString& name);
// The tabs that carry the jingles and the auto-programming pools by their usual
// names: they cannot be deleted.
bool IsProtectedFolderName(const QString& caption);

// The jingle pick over count candidates: counter moves one step back (after
// being brought into 0..count-1, and wrapping from the first to the last),
// and the result is the position at counter, or a random position when
// random. -1, with counter unchanged, when there is no candidate.
int PickJinglePosition(int& counter, int count, bool random, QRandomGenerator& generator);

// How many of a tab's fileCount files the auto-programming takes at a weight:
// none for weight 0 or less, all from 100 on, else weight per cent of them
// rounded to the nearest whole file (halves to the even one).
int AutoProgramPickCount(int weight, int fileCount);
