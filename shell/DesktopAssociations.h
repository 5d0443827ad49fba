#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The desktop's file associations. The program is offered for the audio files
// it plays, and made their default opener, through a desktop entry in the
// user's own applications folder ($XDG_DATA_HOME/applications) and the user's
// own list of default applications (through xdg-mime). Opening files from the
// desktop, by the entry's own command or its "Enqueue in Zelmar" action alike,
// only appends them to channel 1's list, in the order the desktop gives them,
// and starts nothing: the song on air plays on. A program not yet running is
// started with them in that list. Nothing is written outside the user's own
// folders.

// The entry's file name, which the desktop knows the program by.
inline constexpr char DesktopEntryName[] = "zelmarprof.desktop";

// The MIME types of the files the program is the opener of: MP3, WAV, Ogg
// Vorbis, WMA and M3U playlists.
QStringList AssociatedMimeTypes();

// The command that starts this copy of the program on this program folder:
// the program file, preceded by "env ZELMAR_HOME=<folder>" when the program
// folder was chosen by that variable (or when the file's path holds an equals
// sign, which no desktop entry's program may).
QStringList ProgramCommand(const QString& programFile, const QString& programFolderOverride);

// The command as a desktop entry's Exec value: each word quoted and escaped by
// the entry's rules, "%" doubled. Nothing when a word holds a line break,
// which no entry can carry.
std::optional<QString> DesktopExecCommand(const QStringList& command);

// The whole entry for a command already in Exec form.
QString DesktopEntryText(const QString& execCommand);

// Whether this command's entry is the user's default opener of each type, and
// the registration that makes it so.
class DesktopAssociations {
public:
    // applicationsFolder: where the entry lives (the user's XDG applications folder).
    DesktopAssociations(QStringList command, QString applicationsFolder);

    QString EntryPath() const;
    // True when the entry there is the one Register writes for this command
    // (an entry an earlier version wrote is not) and the desktop names it as
    // the default opener of the type.
    bool IsAssociated(const QString& mimeType) const;
    // Writes the entry and makes it the default opener of every type that
    // does not open with it yet; nothing when all do. False (with error) when
    // the entry could not be written or the defaults not set.
    bool Register(QString* error = nullptr) const;

private:
    bool EntryIsCurrent() const;
    bool WriteEntry(QString* error) const;

    QStringList command_;
    QString folder_;
    std::optional<QString> exec_;
};

// The start's association step for the running program (its file and folder,
// the user's folders), on a worker thread: it runs programs and may take a
// moment. Failures are only reported as diagnostics; the start goes on.
void RegisterFileAssociationsInBackground();
