/*
 * Runs folder scans on one worker thread while the main thread keeps the job list with its
 * callbacks. Queue keeps the full job in jobs_, puts a copy without callbacks on the mutex-guarded
 * queue_ and wakes the worker. The worker scans each job and posts progress texts, one batch per
 * directory and a finish notice back as queued calls on this object, so Deliver and Finish run on
 * the object's thread. Both copies of a job share one atomic cancel flag, and pending_ counts jobs
 * from Queue to Finish to drive Started and Finished.
 */
#include "library/FolderLoader.h"

#include "core/LogCategories.h"
#include "core/audio/PeakFiles.h"
#include "library/FolderRules.h"

#include <QElapsedTimer>

namespace {

// Progress texts come at most this often; a scan of thousands of files would
// otherwise flood the main thread with texts nobody can read.
constexpr qint64 ProgressIntervalMs = 40;
const QString AllFilesMask = QStringLiteral("*.*");

// The static clock starts on the first call, so values count from the first progress report; only
// differences between them are used.
qint64 MonotonicMs()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.elapsed();
}

} // namespace

FolderLoader::FolderLoader(QObject* parent) : QObject(parent)
{
    // The thread is started in the body, after every member it reads has been constructed.
    worker_ = std::thread([this] { Run(); });
}

FolderLoader::~FolderLoader()
{
    // Setting every cancel flag first makes a running Scan return at its next check; stopping_
    // then ends Run at its next wait, and join waits for that.
    CancelAll();
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

FolderLoader::JobId FolderLoader::Queue(Job job)
{
    Work work;
    // Ids are only handed out on the main thread, so nextId_ needs no lock; starting at 1 keeps
    // them unique for this loader.
    work.Id = nextId_++;
    work.Job = std::move(job);
    // A shared pointer, so the worker's copy and the main thread's entry see the same flag.
    work.Cancelled = std::make_shared<std::atomic_bool>(false);
    // The worker gets a copy without the callbacks, which belong to the main thread.
    Work copy = work;
    copy.Job.FilesFound = nullptr;
    copy.Job.Done = nullptr;
    jobs_.push_back(std::move(work));
    // Started only on the step from none pending to one: queueing two jobs in a row emits it once.
    if (pending_++ == 0)
        emit Started();
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(copy));
    }
    wake_.notify_one();
    return jobs_.back().Id;
}

void FolderLoader::Cancel(JobId id)
{
    Work* work = Pending(id);
    if (!work || *work->Cancelled)
        return;
    *work->Cancelled = true;
    // The job is over for the main thread at once; what the worker still
    // sends for it is dropped.
    Finish(id);
}

void FolderLoader::CancelAll()
{
    // The ids are copied first because each Cancel erases its job from jobs_ through Finish.
    std::vector<JobId> ids;
    for (const Work& work : jobs_)
        ids.push_back(work.Id);
    for (JobId id : ids)
        Cancel(id);
}

// A linear search; the pointer it returns is only good until jobs_ changes, so callers look a job
// up again after anything that may queue or cancel.
FolderLoader::Work* FolderLoader::Pending(JobId id)
{
    for (Work& work : jobs_) {
        if (work.Id == id)
            return &work;
    }
    return nullptr;
}

// ---- Worker thread ------------------------------------------------------------------------

void FolderLoader::Run()
{
    while (true) {
        Work work;
        {
            std::unique_lock lock(mutex_);
            // The predicate also covers a notify sent before this wait started and spurious
            // wakeups.
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // Stopping wins over queued work, so jobs still in queue_ at shutdown are dropped
            // unscanned.
            if (stopping_)
                return;
            work = std::move(queue_.front());
            queue_.pop_front();
        }
        // A job cancelled while queued is not scanned but still posts its finish; Finish ignores
        // it, since Cancel already removed it.
        if (!*work.Cancelled)
            Scan(work);
        QMetaObject::invokeMethod(
            this, [this, id = work.Id] { Finish(id); }, Qt::QueuedConnection);
    }
}

void FolderLoader::Scan(const Work& work)
{
    if (!work.Job.StartText.isEmpty())
        ReportProgress(work.Job.StartText, true);
    for (const QString& entry : work.Job.Entries) {
        // Cancellation is checked before each directory entry and before each file of a
        // directory's list.
        if (*work.Cancelled)
            return;
        const DirectoryEntry directory = ParseDirectoryEntry(entry);
        ReportProgress(work.Job.AddingText + QLatin1Char(' ') + directory.Path, true);
        // Held by a shared pointer so the queued lambda shares the list with this scope.
        auto files = std::make_shared<TFileDataList>();
        std::vector<LeftOutNames> leftOut;
        if (directory.WithSubfolders)
            ScanFolderTree(directory.Path, AllFilesMask, *files, &leftOut);
        else
            ScanFolderFiles(directory.Path, *files, &leftOut);
        qCDebug(LogLibrary) << "scanned" << directory.Path << files->size() << "files";
        for (const auto& file : *files) {
            if (*work.Cancelled)
                return;
            // File texts are throttled; directory texts above always go out.
            ReportProgress(work.Job.ProcessingText + file->Name, false);
            if (work.Job.WritePeakFiles)
                WritePeakFileIfMissing(file->FullPath);
        }
        // A directory with no files and no left-out names sends nothing to the main thread.
        if (files->empty() && leftOut.empty())
            continue;
        QMetaObject::invokeMethod(
            this, [this, id = work.Id, files, leftOut] { Deliver(id, files, leftOut); }, Qt::QueuedConnection);
    }
}

void FolderLoader::ReportProgress(const QString& text, bool always)
{
    const qint64 now = MonotonicMs();
    // Example: last text sent at 1000 ms, a file text at 1030 ms is dropped (30 < 40), one at 1045
    // ms is sent and becomes the new reference.
    if (!always && now - lastProgressMs_ < ProgressIntervalMs)
        return;
    lastProgressMs_ = now;
    // The text is captured by value because the signal is emitted later on the main thread.
    QMetaObject::invokeMethod(
        this, [this, text] { emit Progress(text); }, Qt::QueuedConnection);
}

// ---- Main thread --------------------------------------------------------------------------

void FolderLoader::Deliver(JobId id, std::shared_ptr<TFileDataList> files, const std::vector<LeftOutNames>& leftOut)
{
    // Batches of a job that was cancelled or already finished are dropped.
    Work* work = Pending(id);
    if (!work || *work->Cancelled)
        return;
    for (const LeftOutNames& names : leftOut)
        emit NamesLeftOut(names.folder, names.count);
    // Whoever heard of them may have cancelled the job.
    work = Pending(id);
    // A batch with only left-out names stops here after its signals.
    if (files->empty() || !work || *work->Cancelled || !work->Job.FilesFound)
        return;
    // The callback may queue or cancel jobs: it gets its own copy of itself.
    const auto filesFound = work->Job.FilesFound;
    filesFound(std::move(*files));
}

void FolderLoader::Finish(JobId id)
{
    // Finish runs both from Cancel and from the worker's notice; the second call for a job finds
    // no entry and does nothing.
    for (auto it = jobs_.begin(); it != jobs_.end(); ++it) {
        if (it->Id != id)
            continue;
        const bool cancelled = *it->Cancelled;
        // The callback is copied before erase destroys the Work that holds it.
        const auto done = it->Job.Done;
        jobs_.erase(it);
        --pending_;
        // Cancelled jobs never get Done.
        if (!cancelled && done)
            done();
        // Checked after Done, so a job queued from Done keeps pending_ above zero and Finished
        // waits for that job too.
        if (pending_ == 0)
            emit Finished();
        return;
    }
}
