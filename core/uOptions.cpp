#include "uOptions.h"

#include "IniFile.h"

TOptions Options;
std::unique_ptr<IniFile> SettingsIni;
QString CombinationsFileName;
QString SkinsFolder;
QString TitlePrefix;
