/*
 * Runs a recursive, name-sorted directory walk on its own std::thread and hands the matches back
 * to the owning object on the main thread through queued calls. Start copies the current paths,
 * masks and subfolder flag into a shared Job stamped with a fresh generation number. A Walker
 * holding a second reference to that Job then runs on the new thread. The Walker buffers matches
 * and posts them in batches to Deliver, then posts the full list to Finish. Both compare the
 * generation they carry with the current one, so posts of a stopped or superseded walk are
 * dropped, and threads are joined once their Job reports done, or all at once in the destructor.
 */
#include "library/FileScan.h"

#include "core/LogCategories.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <atomic>

namespace {

// A batch goes to the main thread when it is this large or this old.
constexpr qsizetype BatchSize = 2000;
constexpr qint64 BatchAgeMs = 40;

// wildcardToRegularExpression anchors the pattern to the whole name, so "*.mp3" matches "Song.MP3"
// (case is ignored) but not "a.mp3.bak".
QRegularExpression MaskExpression(const QString& mask)
{
    return QRegularExpression(QRegularExpression::wildcardToRegularExpression(mask),
                              QRegularExpression::CaseInsensitiveOption);
}

// Walk builds child paths by plain concatenation, so the start folder needs a trailing slash:
// "/music" becomes "/music/", and "/music/" stays as it is.
QString WithSlash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// Ties in the case-insensitive order are broken case-sensitively, so "A.mp3" and "a.mp3" always
// land in the same order ("A.mp3" first, by UTF-16 value).
bool LessByName(const QFileInfo& a, const QFileInfo& b)
{
    const int c = QString::compare(a.fileName(), b.fileName(), Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a.fileName() < b.fileName();
}

} // namespace

struct FileScan::Job {
    QStringList paths;
    QStringList filters;
    bool subDirs = true;
    quint64 generation = 0;
    // Set by Stop on the main thread and polled by the walker at each folder and before each post,
    // so both threads touch it.
    std::atomic_bool stopped{false};
    std::atomic_bool done{false}; // the walk has returned: its thread joins at once
};

// The walk itself, on the scan's thread: it owns its lists, so nothing the
// main thread holds is ever filled or freed from here.
struct FileScan::Walker {
    FileScan* scan;
    std::shared_ptr<Job> job;
    QStringList pending;
    QStringList all;
    QElapsedTimer sinceReport;

    void Run()
    {
        WalkAll();
        job->done = true;
    }

    // Each mask gets a fresh visited set, so every pass may reach each folder again.
    void WalkAll()
    {
        sinceReport.start();
        for (const QString& folder : job->paths) {
            for (const QString& mask : job->filters) {
                QSet<QString> visited;
                Walk(WithSlash(folder), MaskExpression(mask), visited);
            }
        }
        // The last partial batch is posted before Finish, and both go to the same object through
        // the queue, so Deliver runs before Finish.
        Report();
        if (job->stopped)
            return;
        const quint64 generation = job->generation;
        // The lambda carries its own copy of all, because the Walker and its lists end with the
        // thread while the call still waits in the queue.
        QMetaObject::invokeMethod(
            scan, [scan = scan, generation, all = all] { scan->Finish(generation, all); }, Qt::QueuedConnection);
    }

    void Walk(const QString& folder, const QRegularExpression& mask, QSet<QString>& visited)
    {
        if (job->stopped)
            return;
        // Canonical paths resolve symbolic links, so a link back to an ancestor yields an already
        // visited path and the recursion stops there; an empty result means the folder is gone.
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        if (canonical.isEmpty() || visited.contains(canonical))
            return;
        visited.insert(canonical);
        const QDir dir(folder);
        if (!dir.isReadable()) {
            qCDebug(LogLibrary) << "Search passes over a folder it cannot read:" << folder;
            return;
        }
        // Hidden and system entries are listed too, and QDir's own sorting is skipped because
        // LessByName sets the order.
        QFileInfoList entries =
            dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
        std::sort(entries.begin(), entries.end(), LessByName);
        for (const QFileInfo& entry : entries) {
            if (mask.match(entry.fileName()).hasMatch())
                Found(folder + entry.fileName());
        }
        // This folder's matches were all reported before any subfolder is entered, which gives the
        // documented order.
        if (!job->subDirs)
            return;
        for (const QFileInfo& entry : entries) {
            if (entry.isDir())
                Walk(folder + entry.fileName() + QLatin1Char('/'), mask, visited);
        }
    }

    void Found(const QString& path)
    {
        pending << path;
        all << path;
        // The age check runs only when a match arrives; a quiet stretch sends nothing until the
        // next match or the final Report.
        if (pending.size() >= BatchSize || sinceReport.elapsed() >= BatchAgeMs)
            Report();
    }

    void Report()
    {
        // The timer restarts even when nothing is sent, so a batch's age counts from the last
        // attempt.
        sinceReport.restart();
        if (pending.isEmpty() || job->stopped)
            return;
        const quint64 generation = job->generation;
        QMetaObject::invokeMethod(
            scan, [scan = scan, generation, paths = pending] { scan->Deliver(generation, paths); },
            Qt::QueuedConnection);
        pending.clear();
    }
};

FileScan::FileScan(QObject* parent) : QObject(parent)
{}

FileScan::~FileScan()
{
    // Stop marks the job stopped, but every thread is still joined, so destruction can wait while
    // a walk finishes its current folder.
    Stop();
    for (auto& [job, thread] : threads_)
        thread.join();
}

bool FileScan::Start()
{
    if (busy_)
        return false;
    JoinFinished();
    job_ = std::make_shared<Job>();
    job_->paths = paths_;
    job_->filters = filters_;
    job_->subDirs = subDirs_;
    // Each walk gets a new number, and Stop also increments it, so posts from any earlier walk no
    // longer match.
    job_->generation = ++generation_;
    busy_ = true;
    // The thread's entry in threads_ shares the Job with the Walker, so JoinFinished can read done
    // from the main thread.
    threads_.emplace_back(job_, std::thread([walker = Walker{this, job_, {}, {}, {}}]() mutable { walker.Run(); }));
    return true;
}

void FileScan::Stop()
{
    // Clearing job_ and incrementing generation_ turns the old walk's queued Deliver and Finish
    // calls into no-ops; its thread stays in threads_ until it returns.
    if (job_)
        job_->stopped = true;
    job_.reset();
    ++generation_;
    busy_ = false;
}

void FileScan::Deliver(quint64 generation, const QStringList& paths)
{
    if (generation == generation_)
        emit FilesFound(paths);
}

void FileScan::Finish(quint64 generation, const QStringList& paths)
{
    // Threads that have returned are reclaimed whether or not this post belongs to the current
    // walk.
    JoinFinished();
    if (generation != generation_)
        return;
    job_.reset();
    busy_ = false;
    emit Ready(paths);
}

// Threads of walks that have returned are joined, so they never pile up; a
// stopped walk that is still inside a slow folder is left to finish on its own.
void FileScan::JoinFinished()
{
    for (auto it = threads_.begin(); it != threads_.end();) {
        if (it->first->done) {
            it->second.join();
            it = threads_.erase(it);
        } else {
            ++it;
        }
    }
}
