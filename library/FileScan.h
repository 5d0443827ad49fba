#pragma once

#include <QObject>
#include <QStringList>
#include <memory>
#include <thread>
#include <vector>

// Finds the files and folders whose names match one of a set of masks
// (Windows wildcards, any case), below one or more start folders. Each start
// folder is walked once per mask; a folder's matching entries, in name order,
// come before those of its subfolders, depth first. Folders reached twice
// (a symbolic link that loops, a bind mount) are walked once per pass, and
// folders that cannot be read are passed over.
//
// The walk runs on a thread of its own and hands what it finds to the main
// thread in batches, a few dozen times a second, so the interface stays
// responsive on any number of files.
//
// Thread: every method on the main thread; the signals arrive there too.
class FileScan : public QObject {
    Q_OBJECT
public:
    explicit FileScan(QObject* parent = nullptr);
    // Stops a running walk and waits for its thread.
    ~FileScan() override;

    void SetPaths(const QStringList& folders) { paths_ = folders; }
    void SetFilters(const QStringList& masks) { filters_ = masks; }
    void SetSubDirs(bool on) { subDirs_ = on; }

    // Starts a walk; does nothing (false) while one runs.
    bool Start();
    // Ends the walk at once: no signal of it comes after this call.
    void Stop();
    bool Busy() const { return busy_; }

signals:
    // The next full paths found, in order.
    void FilesFound(const QStringList& paths);
    // The walk has ended by itself; every path it found, in order.
    void Ready(const QStringList& paths);

private:
    struct Job;
    struct Walker;

    void Deliver(quint64 generation, const QStringList& paths);
    void Finish(quint64 generation, const QStringList& paths);
    void JoinFinished();

    QStringList paths_;
    QStringList filters_;
    bool subDirs_ = true;
    bool busy_ = false;
    // Counts the walks; results of a walk that is no longer the current one are dropped.
    quint64 generation_ = 0;
    std::shared_ptr<Job> job_;
    // Walks whose threads have not been joined yet (a stopped walk ends on its own shortly after).
    std::vector<std::pair<std::shared_ptr<Job>, std::thread>> threads_;
};
