#pragma once

#include <QString>

// The program folder: the folder that holds the executable and its data files
// (language files, skins, plug-ins, sounds, the default settings), with a
// trailing "/". The environment variable ZELMAR_HOME, when set and not empty,
// names another folder instead, so tests and a second station set-up never
// touch the installed one.
QString AppFolder();

// A path from the settings: absolute paths stay as they are, any other path is
// relative to the program folder.
QString ResolveProgramPath(const QString& path);

// The full path of the running program file, as the system knows it.
QString ProgramFilePath();
