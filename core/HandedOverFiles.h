#pragma once

#include <QList>
#include <QObject>
#include <QString>

// A file handed to the program from outside, waiting for channel 1.
struct HandedOverFile {
    QString path;
    // Handed over to be queued (opened from the desktop): only appended to the
    // list. Otherwise (a command line, a second start from one) the channel
    // moves on to it.
    bool enqueueOnly = false;

    bool operator==(const HandedOverFile&) const = default;
};

// Files handed to the program from outside, waiting for channel 1 to take them
// into its list, in the order they came. Main thread only.
class HandedOverFiles : public QObject {
    Q_OBJECT
public:
    // A file the channel moves on to.
    void Add(const QString& path);
    // A file the channel only appends.
    void Enqueue(const QString& path);
    // The waiting files in the order they came; the list is empty afterwards.
    QList<HandedOverFile> TakeAll();
    int Count() const { return int(files_.size()); }

signals:
    void FileAdded(const QString& path);

private:
    void Append(const HandedOverFile& file);

    QList<HandedOverFile> files_;
};

// The program's one list of files waiting for channel 1.
HandedOverFiles* ChannelOneHandOvers();
