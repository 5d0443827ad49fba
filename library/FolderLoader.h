#pragma once

#include "core/media/FolderScans.h"

#include <QObject>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// Scans the folder tabs' directories on a thread of its own, so the windows
// keep running while a large library loads. Reading every file's header and,
// with the fixed volume on, writing its peak file takes long; the worker does
// all of it and hands each directory's files to the main thread as one batch,
// which the main thread puts into its tab. The worker never touches a tab: a
// tab deleted while its scan runs simply drops the batches meant for it.
//
// Jobs run one after another in the order they were queued, so the files of a
// tab stand in the order of its directories and of the insertions.
//
// Thread: every method on the main thread; the callbacks come on the main
// thread too, from its event loop.
class FolderLoader : public QObject {
    Q_OBJECT
public:
    // One scan: the directory entries in order ("*" for a folder with its
    // subfolders; paths already absolute), and the texts it shows on the way.
    struct Job {
        QStringList Entries;
        bool WritePeakFiles = false; // the main fixed-volume option when the scan was asked for
        QString StartText;           // shown when the scan starts, when not empty
        QString AddingText;          // shown before each directory: AddingText + " " + path
        QString ProcessingText;      // shown before each file: ProcessingText + name
        // The files of one directory, in scan order, or nothing.
        std::function<void(TFileDataList files)> FilesFound;
        // The scan is over (not called for a cancelled one).
        std::function<void()> Done;
    };
    using JobId = quint64;

    explicit FolderLoader(QObject* parent = nullptr);
    // Cancels every job and waits for the one running to reach its next file.
    ~FolderLoader() override;

    JobId Queue(Job job);
    // Its callbacks are not called any more; a running scan stops at its next file.
    void Cancel(JobId id);
    void CancelAll();
    // True while a job is queued or running, or its files still wait to be handed over.
    bool Busy() const { return pending_ > 0; }

signals:
    // What the scans do now: the directory, then the file (at most a few a second).
    void Progress(const QString& text);
    // The first job was queued while none was pending.
    void Started();
    // The last pending job is over.
    void Finished();
    // A scan left files or subfolders of a folder out: their names are not
    // valid UTF-8 (see LeftOutNames). Before the job's files of that folder.
    void NamesLeftOut(const QString& folder, int count);

private:
    struct Work {
        JobId Id = 0;
        FolderLoader::Job Job; // as queued (the worker's copy has no callbacks)
        std::shared_ptr<std::atomic_bool> Cancelled;
    };

    // Worker thread.
    void Run();
    void Scan(const Work& work);
    void ReportProgress(const QString& text, bool always);
    // Main thread.
    void Deliver(JobId id, std::shared_ptr<TFileDataList> files, const std::vector<LeftOutNames>& leftOut);
    void Finish(JobId id);
    Work* Pending(JobId id);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Work> queue_; // guarded by mutex_
    bool stopping_ = false;  // guarded by mutex_
    std::thread worker_;
    qint64 lastProgressMs_ = 0; // worker thread only

    // Main thread: the jobs queued and not over, with their callbacks.
    std::deque<Work> jobs_;
    JobId nextId_ = 1;
    int pending_ = 0;
};
