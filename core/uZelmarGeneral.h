#pragma once

#include "core/uGeneralCommon.h"

#include <QString>

// The program-wide paths and file-type lists every window shares.
// The program folder itself is AppFolder() (ProgramFolder.h), with a trailing "/".

// The settings INI in use: the program folder's "Zelmarprof.ini" until a user
// logs in, then the user's own copy.
extern QString IniFileName;
// The folder of the daily log files, with a trailing "/".
extern QString LogFolder;
// The plug-in folder, without a trailing "/".
extern QString PluginsFolder;
// The file-dialog filter of the channel, combinations and program-editor windows.
extern QString AudioFileFilter;
// The station logo's picture ([logo] "file"); empty until the logo window has
// read it at its first show or the operator chose one.
extern QString LogoFileName;

// The default settings file name in the program folder and in each user's folder.
inline constexpr const char* SettingsFileName = "Zelmarprof.ini";

// Sets IniFileName, LogFolder and PluginsFolder from the program folder.
void SetDefaultPaths();
// The program folder's "logs/".
QString DefaultLogFolder();

// The file-type lists: dot-separated upper-case extensions.
inline constexpr const char* AudioExtensions = ".MP3.WAV.OGG.WMA.CDA";
inline constexpr const char* VideoExtensions = ".AVI.WMV.MPEG.MPG.ASF.MOV";
inline constexpr const char* PlaylistExtensions = ".M3U";

// The extension of a path as compared with the lists: upper-cased, with its
// dot (".MP3"); empty when the file name has no dot.
QString UpperExtension(const QString& path);
// True when extension (as UpperExtension gives it) is one of the list's entries.
bool ExtensionInList(const QString& extension, const char* list);
// True when the path's extension is in any of the three lists.
bool HasMediaExtension(const QString& path);

// The filter the file dialogs offer for music: the Qt form of
// "All music files (*.mp3,*.wav,*.ogg,*.wma,*.cda)|*.mp3;*.wav;*.ogg;*.wma;*.cda|All files (*.*)|*.*".
QString DefaultAudioFileFilter();
