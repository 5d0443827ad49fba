/*
 * Gathers the program's general helpers: path joining and folder checks, file listing and sizes,
 * starting programs and the desktop's file opener, window moving, placing and saving, duration and
 * text formatting, and shuffled index orders. SaveFormPosition and LoadFormPosition work as a pair
 * over one IniFile section: the first writes the frame's top-left corner with the client size and
 * visibility, and the second reads them back and passes them through PlaceOnScreen so the window
 * lands on a screen it overlaps. The command-line RunAndWait splits its text and hands over to the
 * program-and-arguments overload.
 */
#include "core/uGeneralCommon.h"

#include "core/WindowFrames.h"

#include "core/IniFile.h"
#include "core/uZelmarGeneral.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QStyle>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <QWindow>
#include <cmath>
#include <cstdlib>
#include <limits>

QString BrowseInitialFolder;

namespace {

const QChar Slash = QLatin1Char('/');

bool HasWildcard(const QString& name)
{
    return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

// A path ending in a slash or naming an existing folder is returned whole; any other path,
// including one that does not exist, gives its parent, e.g. "/music/a.mp3" gives "/music".
QString FolderOfPath(const QString& path)
{
    const QFileInfo info(path);
    if (path.endsWith(Slash) || info.isDir())
        return path;
    return info.path();
}

// Without screens (no display at all) a window keeps the place it asked for.
QList<QRect> AvailableScreenAreas()
{
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas << screen->availableGeometry();
    return areas;
}

} // namespace

// ---- Paths and files ---------------------------------------------------------

QString AddTrailingBackslash(const QString& path)
{
    // Empty and one-character paths such as "/" are returned unchanged; "a/b" becomes "a/b/".
    if (path.size() <= 1 || path.endsWith(Slash))
        return path;
    return path + Slash;
}

// With no folder the name itself is treated as a folder, so ("", "music") gives "music/"; ("a/",
// "b") and ("a", "b") both give "a/b".
QString JoinPath(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return AddTrailingBackslash(name);
    if (folder.endsWith(Slash))
        return folder + name;
    return folder + Slash + name;
}

// Relative paths are refused. Only the folder part is checked, so "/media/cd/track.wav" is ready
// when "/media/cd" is a readable, searchable folder, even if the file is absent.
bool IsDriveReady(const QString& path)
{
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return false;
    const QFileInfo folder(FolderOfPath(path));
    return folder.isDir() && folder.isReadable() && folder.isExecutable();
}

// Names are appended to the list, not put in its place, sorted case-insensitively and limited to
// files, hidden and system ones included; the result counts only the names added. A folder that is
// not ready adds nothing and returns 0.
int ListFolderFiles(const QString& folder, const QString& mask, QStringList& list)
{
    if (!IsDriveReady(AddTrailingBackslash(folder)))
        return 0;
    const QDir dir(folder, mask, QDir::Name | QDir::IgnoreCase, QDir::Files | QDir::Hidden | QDir::System);
    const QStringList names = dir.entryList();
    list.append(names);
    return int(names.size());
}

// Returns false when anything, file or folder, already exists at the path. NewOnly makes the open
// fail if a file appears between the check and the open, so that case throws instead of truncating
// it.
bool CreateFileIfMissing(const QString& path)
{
    if (QFileInfo::exists(path))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw InOutError(QStringLiteral("Cannot create %1: %2").arg(path, file.errorString()).toStdString());
    return true;
}

qint64 GetFileSizeByName(const QString& path)
{
    const QFileInfo info(path);
    if (!HasWildcard(info.fileName()))
        return info.isFile() ? info.size() : 0;
    const QDir dir(info.path(), info.fileName(), QDir::Name | QDir::IgnoreCase,
                   QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    const QFileInfoList matches = dir.entryInfoList();
    if (matches.isEmpty() || !matches.first().isFile())
        return 0;
    return matches.first().size();
}

// ---- Processes ---------------------------------------------------------------

int RunAndWait(const QString& program, const QStringList& arguments, bool wait)
{
    // Results: 0 for an empty program, a failed detach or a program that never started;
    // StillActiveExitCode for a successful detach; -1 for a crash; otherwise the exit code.
    // Forwarded channels send the child's output straight to this process's own output.
    if (program.isEmpty())
        return 0;
    if (!wait)
        return QProcess::startDetached(program, arguments) ? StillActiveExitCode : 0;
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(-1))
        return 0;
    process.waitForFinished(-1);
    if (process.exitStatus() == QProcess::CrashExit)
        return -1;
    return process.exitCode();
}

// showCmd is ignored. The first word of the split command line, with quotes grouping words, is the
// program; blank text gives 0.
int RunAndWait(const QString& commandLine, int showCmd, bool wait)
{
    Q_UNUSED(showCmd);
    QStringList arguments = QProcess::splitCommand(commandLine);
    if (arguments.isEmpty())
        return 0;
    const QString program = arguments.takeFirst();
    return RunAndWait(program, arguments, wait);
}

// Files without a media extension get ShellNoAssociation before the desktop is asked. The path is
// made absolute before it becomes a file URL.
int ShellOpenFile(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return ShellFileNotFound;
    if (!HasMediaExtension(path))
        return ShellNoAssociation;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath())) ? ShellOpenSucceeded
                                                                                              : ShellNoAssociation;
}

// Each program is tried in order and the first that is found and starts ends the search. The
// parameters go to every candidate; for the terminal fallback they follow "-e alsamixer".
bool OpenWindowsMixer(const QString& parameters)
{
    const QStringList extra = QProcess::splitCommand(parameters);
    for (const char* program : {"pavucontrol", "pavucontrol-qt", "qasmixer"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(program));
        if (!found.isEmpty() && QProcess::startDetached(found, extra))
            return true;
    }
    // Without a graphical control, the ALSA mixer in a terminal window.
    const QString terminal = QStandardPaths::findExecutable(QStringLiteral("x-terminal-emulator"));
    return !terminal.isEmpty()
           && QProcess::startDetached(terminal, QStringList{QStringLiteral("-e"), QStringLiteral("alsamixer")} + extra);
}

// ---- Windows -----------------------------------------------------------------

void StartFormDrag(QWidget* form)
{
    // Moves the top-level window holding the form; nothing happens while that window has no native
    // handle.
    if (!form)
        return;
    if (QWindow* window = form->window()->windowHandle())
        window->startSystemMove();
}

// The restore runs later from the event loop; the guarded pointer skips it if the form was deleted
// meanwhile. Only the minimized bit is cleared, so a maximized state is kept.
void RestoreIfMinimized(QWidget* form)
{
    if (!form || !form->isMinimized())
        return;
    QPointer<QWidget> target(form);
    QTimer::singleShot(0, form, [target] {
        if (!target)
            return;
        target->setWindowState(target->windowState() & ~Qt::WindowMinimized);
        target->show();
    });
}

// The form must not be null. Its client size, not its frame, is centred in the available area of
// its own screen, or the primary one.
void CentreOnScreen(QWidget* form)
{
    QScreen* screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    form->setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, form->size(), screen->availableGeometry()));
}

// A form already on top is left alone so its native window is not re-created for nothing.
void SetWindowTopMost(QWidget* form)
{
    if (!form || (form->windowFlags() & Qt::WindowStaysOnTopHint))
        return;
    // Changing the flags re-creates the native window, which hides it.
    const bool wasVisible = form->isVisible();
    form->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (wasVisible)
        form->show();
}

// The corner stored is the frame's but the width and height are the client's; LoadFormPosition
// reads them with the same split.
void SaveFormPosition(IniFile& ini, QWidget* form, const QString& section)
{
    if (!form)
        return;
    const QPoint frame = FrameTopLeft(form);
    ini.WriteInteger(section, QStringLiteral("left"), frame.x());
    ini.WriteInteger(section, QStringLiteral("top"), frame.y());
    ini.WriteInteger(section, QStringLiteral("width"), form->width());
    ini.WriteInteger(section, QStringLiteral("height"), form->height());
    ini.WriteBool(section, QStringLiteral("visible"), form->isVisible());
}

// Mode 1 restores size and place; any other mode keeps the form's current size and restores only
// the place. Visibility defaults to shown.
void LoadFormPosition(int mode, IniFile& ini, QWidget* form, const QString& section)
{
    if (!form)
        return;
    // The defaults are the outer size while the stored values are client
    // sizes, so a window without stored keys grows by its frame in mode 1.
    const QRect outer = form->frameGeometry();
    const QPoint at = FrameTopLeft(form);
    const int left = ini.ReadInteger(section, QStringLiteral("left"), at.x());
    const int top = ini.ReadInteger(section, QStringLiteral("top"), at.y());
    const int width = ini.ReadInteger(section, QStringLiteral("width"), outer.width());
    const int height = ini.ReadInteger(section, QStringLiteral("height"), outer.height());
    // The frame counts too (known once the window manager framed the window).
    const QSize frame = FrameSize(form) - form->size();
    // A window that keeps a least size comes back no smaller, wherever its size came from.
    const QSize wanted = (mode == 1 ? QSize(width, height) : form->size()).expandedTo(LeastSize(form));
    // The size is clamped to 1..QWIDGETSIZE_MAX and the frame added so the whole outer window is
    // fitted: a stored 800x600 client with 2-pixel sides and a 30-pixel title is placed as
    // 804x632, and resize takes the frame back off.
    const QSize size = wanted.expandedTo(QSize(1, 1)).boundedTo(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)) + frame;
    const QRect place = PlaceOnScreen(QPoint(left, top), size, AvailableScreenAreas());
    if (mode == 1) {
        AllowAnySize(form);
        form->resize(place.size() - frame);
    }
    MoveFrameTo(form, place.topLeft());
    form->setVisible(ini.ReadBool(section, QStringLiteral("visible"), true));
}

// Picks the screen the wanted rectangle overlaps most, or the first screen when none overlaps,
// shrinks the size to that screen, then clamps the corner inside it. On 0,0 1920x1080 a wanted
// 400x300 at (1800,100) becomes (1520,100,400,300).
QRect PlaceOnScreen(const QPoint& wantedPlace, const QSize& wantedSize, const QList<QRect>& screens)
{
    const int wantedWidth = qMax(1, wantedSize.width());
    const int wantedHeight = qMax(1, wantedSize.height());
    if (screens.isEmpty())
        return QRect(wantedPlace, QSize(qMin(wantedWidth, QWIDGETSIZE_MAX), qMin(wantedHeight, QWIDGETSIZE_MAX)));
    // Corners are worked out in 64 bits: the sizes may be as large as an int holds.
    auto overlap = [&](const QRect& screen) {
        const qint64 w = qMin(qint64(wantedPlace.x()) + wantedWidth, qint64(screen.x()) + screen.width())
                         - qMax(wantedPlace.x(), screen.x());
        const qint64 h = qMin(qint64(wantedPlace.y()) + wantedHeight, qint64(screen.y()) + screen.height())
                         - qMax(wantedPlace.y(), screen.y());
        return w > 0 && h > 0 ? w * h : 0;
    };
    QRect screen = screens.first();
    qint64 best = 0;
    for (const QRect& s : screens) {
        // The strict comparison keeps the earlier screen on a tie.
        if (overlap(s) > best) {
            best = overlap(s);
            screen = s;
        }
    }
    const int width = qMin(wantedWidth, screen.width());
    const int height = qMin(wantedHeight, screen.height());
    const int left =
        int(qBound(qint64(screen.x()), qint64(wantedPlace.x()), qint64(screen.x()) + screen.width() - width));
    const int top =
        int(qBound(qint64(screen.y()), qint64(wantedPlace.y()), qint64(screen.y()) + screen.height() - height));
    return QRect(left, top, width, height);
}

// A local event loop runs for the wait, so other timers and events, including user input, are
// handled before this returns.
void WaitSeconds(int n)
{
    if (n <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(n * 1000, &loop, &QEventLoop::quit);
    loop.exec();
}

// ---- Text and numbers --------------------------------------------------------

QString FormatDuration(double duration)
{
    // The duration is a fraction of a day and its sign is dropped; half a day gives "12:00:00" and
    // 90/86400 gives "01:30".
    constexpr qint64 msPerSecond = 1000;
    constexpr qint64 msPerMinute = 60 * msPerSecond;
    constexpr qint64 msPerHour = 60 * msPerMinute;
    constexpr qint64 msPerDay = 24 * msPerHour;
    // Whole milliseconds first, so that 1/24 of a day is exactly one hour.
    const double magnitude = std::fabs(duration) * double(msPerDay);
    // NaN, infinite and huge values give an empty string; half the qint64 range leaves llround
    // room.
    if (!std::isfinite(magnitude) || magnitude > double(std::numeric_limits<qint64>::max() / 2))
        return QString();
    const qint64 ms = std::llround(magnitude);
    const qint64 days = ms / msPerDay;
    const qint64 hours = ms / msPerHour;
    QString text;
    if (days > 0)
        text += QString::number(days) + QLatin1Char(':');
    if (hours > 0)
        text += QString::number(hours) + QLatin1Char(':');
    const qint64 minutes = (ms / msPerMinute) % 60;
    const qint64 seconds = (ms / msPerSecond) % 60;
    return text + QStringLiteral("%1:%2").arg(minutes, 2, 10, QLatin1Char('0')).arg(seconds, 2, 10, QLatin1Char('0'));
}

QString Quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// A width no longer than the text returns the text as is, never truncated.
QString PadLeft(const QString& text, QChar ch, int width)
{
    if (width <= text.size())
        return text;
    return QString(width - text.size(), ch) + text;
}

// The list is cleared first; pieces are trimmed and blank ones dropped, so " a, ,b " split on ','
// gives ["a","b"] and returns 2.
int SplitString(const QString& text, QChar separator, QStringList& list)
{
    list.clear();
    for (const QString& piece : text.split(separator)) {
        const QString trimmed = piece.trimmed();
        if (!trimmed.isEmpty())
            list.append(trimmed);
    }
    return int(list.size());
}

// The last character, such as a unit letter, is dropped: "250k" gives 250. Text that fails to
// parse or falls outside int gives 1.
int StrToIntWithoutLastChar(const QString& text)
{
    qint64 value = 0;
    if (!ParseIniInteger(text.left(text.size() - 1), value))
        return 1;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return 1;
    return int(value);
}

// A value below the step, zero and negatives included, is false: (0, 5) is false and (10, 5) is
// true.
bool IsMultipleOf(qint64 value, qint64 step)
{
    if (step <= 0 || value < step)
        return false;
    return value % step == 0;
}

int MinInt(int a, int b)
{
    return b < a ? b : a;
}

// Working in 64 bits lets the magnitude of INT_MIN be taken; it is then capped, so INT_MIN gives
// 2147483647.
int MaxAbs5(int a, int b, int c, int d, int e)
{
    qint64 largest = 0;
    for (qint64 v : {qint64(a), qint64(b), qint64(c), qint64(d), qint64(e)})
        largest = std::max(largest, v < 0 ? -v : v);
    return int(std::min<qint64>(largest, std::numeric_limits<int>::max()));
}

// The quotient is truncated toward zero, so the result keeps the sign of x: (-7, 3) gives -7 -
// 3*(-2) = -1.
float FloatMod(float x, float y)
{
    return x - y * std::trunc(x / y);
}

// ---- Lists -------------------------------------------------------------------

std::vector<int> ShuffledOrder(int count, QRandomGenerator& random)
{
    // Returns each index 0..count-1 once in random order; a count of 0 or below gives an empty
    // list. For count 3, draws of 2, 2, 0, 1 give 2, 0, 1, the second 2 being drawn again.
    std::vector<int> order;
    if (count <= 0)
        return order;
    order.reserve(size_t(count));
    // Drawing again for a taken index keeps every order equally likely; the
    // taken flags make the check constant-time for long lists.
    std::vector<bool> taken(size_t(count), false);
    for (int i = 0; i < count; ++i) {
        int r = 0;
        do {
            r = int(random.bounded(quint32(count)));
        } while (taken[size_t(r)]);
        taken[size_t(r)] = true;
        order.push_back(r);
    }
    return order;
}
