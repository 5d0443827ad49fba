#pragma once

#include <QList>
#include <QRandomGenerator>
#include <QRect>
#include <QString>
#include <QStringList>
#include <stdexcept>
#include <utility>
#include <vector>

class IniFile;
class QWidget;

// The small routines every window calls: paths and files, the folder picker,
// process launchers, window helpers, duration and number formatting, shuffles.

// An input/output failure that the caller has to decide about (a file that
// cannot be created, a log file that cannot be opened).
class InOutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Two integers fixed at construction. The folders window's auto-programming
// keeps one per picked file (folder tab index, file index in the tab).
class TTwoIntRec {
public:
    TTwoIntRec(int first, int second) : first_(first), second_(second) {}
    int First() const { return first_; }
    int Second() const { return second_; }

private:
    int first_;
    int second_;
};

// ---- Paths and files ---------------------------------------------------------

// Path with "/" appended when it is longer than one character and does not end
// in "/" already; a path of zero or one character comes back unchanged.
QString AddTrailingBackslash(const QString& path);
// Folder empty: AddTrailingBackslash(name); folder ending in "/": folder + name;
// otherwise folder + "/" + name.
QString JoinPath(const QString& folder, const QString& name);
// True when the path is absolute and its folder (the path itself when it is a
// folder, else the folder it lies in) exists and can be read: a path on a
// medium that is not mounted, or a relative path, gives false.
bool IsDriveReady(const QString& path);
// Adds the bare names of the files in folder matching mask (any attributes,
// folders excluded; mask matched without regard to case, names in name order)
// to list, which is not cleared first. Returns how many were added; 0 when
// the folder is not ready.
int ListFolderFiles(const QString& folder, const QString& mask, QStringList& list);
// False when the file exists; otherwise creates it empty and returns true.
// Throws InOutError when it cannot be created.
bool CreateFileIfMissing(const QString& path);
// Size in bytes of the first entry matching path (wildcards "*" and "?" allowed
// in the file name); 0 when nothing matches or the entry is a folder.
qint64 GetFileSizeByName(const QString& path);

// The folder the folder picker (Program::SelectFolder) opens on; written by
// every pick.
extern QString BrowseInitialFolder;

// ---- Processes ---------------------------------------------------------------

// The exit code a process reports while it still runs, as callers expect it
// from a start without waiting.
constexpr int StillActiveExitCode = 259;
constexpr int SW_SHOWNORMAL = 1;

// Starts a program with an argument list (never through a shell). Without
// waiting the result is StillActiveExitCode; with waiting it is the program's
// exit code. 0 when the program cannot be started.
int RunAndWait(const QString& program, const QStringList& arguments, bool wait);
// The same for a command line (a launcher from the settings): the line is cut
// into program and arguments with the usual quoting rules, no shell sees it.
// showCmd is accepted for the callers' sake; the desktop decides how windows show.
int RunAndWait(const QString& commandLine, int showCmd, bool wait);
// Opens an existing media file (audio, video or playlist extension) with the
// desktop's file opener. Greater than 32 on success, else an error value:
// ShellFileNotFound for a file that does not exist, ShellNoAssociation for a
// file that is no media file or that no program could open.
int ShellOpenFile(const QString& path);
constexpr int ShellFileNotFound = 2;
constexpr int ShellNoAssociation = 31;
constexpr int ShellOpenSucceeded = 42;
// Starts the desktop's sound volume control with the given extra arguments.
// False when no volume control program could be started.
bool OpenWindowsMixer(const QString& parameters);

// ---- Windows -----------------------------------------------------------------

// Lets the user move a captionless window by dragging its body; call from the
// mouse-press handler.
void StartFormDrag(QWidget* form);
// Restores the window from the taskbar when minimised (queued, like a posted
// restore command); otherwise nothing.
void RestoreIfMinimized(QWidget* form);
// Keeps the window above the others.
void SetWindowTopMost(QWidget* form);
// Puts the window in the middle of the work area of its screen (the primary one before it is first shown).
void CentreOnScreen(QWidget* form);
// Writes "left", "top", "width", "height" (client size) and "visible" of the
// window to the section, in that order.
void SaveFormPosition(IniFile& ini, QWidget* form, const QString& section);
// Mode 1: place and size the window from the section; any other mode: only
// move it. Then show or hide it after "visible" (default shown). Missing keys
// default to the window's current place and outer size.
// Whatever the file holds, the window comes back on a screen and no larger
// than that screen (see PlaceOnScreen).
void LoadFormPosition(int mode, IniFile& ini, QWidget* form, const QString& section);
// The place of a window that wants `wanted`: on the screen holding most of it
// (the first screen when none does), no larger than that screen's available
// area and no smaller than 1 x 1, moved inside it as little as needed. A place
// from another screen layout or a damaged file never puts a window out of
// reach or makes it allocate more than a screen's worth.
// Place and size come apart: a damaged size would overflow a QRect's corner.
QRect PlaceOnScreen(const QPoint& wantedPlace, const QSize& wantedSize, const QList<QRect>& screens);
// Waits n seconds while the interface keeps running. Never call it in the
// middle of an operation that must not see other events: use a timer there.
void WaitSeconds(int n);

// ---- Text and numbers --------------------------------------------------------

// A date-time used as a duration (days, fraction = time of day) as
// "[days:][total hours:]mm:ss": 75 s gives "01:15", one day "1:24:00:00".
QString FormatDuration(double duration);
// Text preceded by enough copies of ch to reach width; longer texts unchanged.
QString PadLeft(const QString& text, QChar ch, int width);
// Text between double quotes, as log lines and messages name a file or an address.
QString Quoted(const QString& text);
// Clears list, cuts text at every separator, trims each piece and adds the
// pieces that are not empty. Returns the list's count.
int SplitString(const QString& text, QChar separator, QStringList& list);
// The integer value of text without its last character ("3x" gives 3); 1 when
// that is no valid integer.
int StrToIntWithoutLastChar(const QString& text);
// False when value < step; otherwise true when value is a whole multiple of step.
bool IsMultipleOf(qint64 value, qint64 step);
int MinInt(int a, int b);
// The largest absolute value of the five.
int MaxAbs5(int a, int b, int c, int d, int e);
// x - y * trunc(x / y): the remainder with the sign of x.
float FloatMod(float x, float y);

// ---- Lists -------------------------------------------------------------------

// A uniformly random order of 0 .. count-1: each position draws an index until
// it finds one not placed before.
std::vector<int> ShuffledOrder(int count, QRandomGenerator& random);

// A new list with every item of list in random order; list is unchanged.
template <typename Item>
QList<Item> ShuffledCopy(const QList<Item>& list, QRandomGenerator& random)
{
    QList<Item> result;
    result.reserve(list.size());
    for (int index : ShuffledOrder(int(list.size()), random))
        result.append(list.at(index));
    return result;
}

inline QStringList ShuffleStrings(const QStringList& list, QRandomGenerator& random)
{
    return ShuffledCopy(list, random);
}

// Shuffles in place: from the last index down to 1, swap with a random index
// up to and including it.
template <typename Container>
void ShuffleList(Container& list, QRandomGenerator& random)
{
    for (qsizetype i = qsizetype(list.size()) - 1; i >= 1; --i) {
        const qsizetype j = qsizetype(random.bounded(quint64(i + 1)));
        if (j != i)
            std::swap(list[i], list[j]);
    }
}
