#pragma once

// Tests of what the program does when its disk is full, on a real full file system: a small tmpfs that the helper
// program (tests/support/smalltmpfs) mounts for a test program of its own. A real full disk fails where a lowered
// file-size limit does not: with "No space left on device", at the write that needs a new block (or, on some file
// systems, only at the close), whatever the process's limits.

#include <QString>
#include <QtGlobal>

// Inside a test program run by RunThisTestOnSmallTmpfs: the folder the small file system is mounted on, which is the
// test program's temporary folder as well (so TempProgramFolder and QTemporaryDir land on it); empty elsewhere.
QString SmallTmpfsFolder();

// Runs the current test again, alone, in a test program of its own whose temporary folder is a tmpfs of `bytes`, and
// fails when that run fails (its output then shows); skips the current test only where the machine refuses every way
// of mounting one (the skip says why). The test's body runs its checks when SmallTmpfsFolder() is not empty and
// calls this otherwise.
void RunThisTestOnSmallTmpfs(qint64 bytes);

// Fills the file system that holds folder to its last byte with a file of its own in folder, so that every later
// write that needs room fails with "No space left on device". False when the file system could not be filled.
bool FillFileSystem(const QString& folder);
