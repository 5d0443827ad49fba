/*
 * Defines the shared options record, settings file and window paths.
 */
#include "core/uOptions.h"

#include "core/IniFile.h"

TOptions Options;
std::unique_ptr<IniFile> SettingsIni;
QString CombinationsFileName;
QString SkinsFolder;
QString TitlePrefix;
