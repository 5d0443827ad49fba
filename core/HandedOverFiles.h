#pragma once

#include <QObject>
#include <QStringList>

// Files another start of the program handed over, waiting for channel 1 to
// take them into its list. Main thread only.
class HandedOverFiles : public QObject {
    Q_OBJECT
public:
    void Add(const QString& path);
    // The waiting files in the order they came; the list is empty afterwards.
    QStringList TakeAll();
    int Count() const { return int(files_.size()); }

signals:
    void FileAdded(const QString& path);

private:
    QStringList files_;
};

// The program's one list of files waiting for channel 1.
HandedOverFiles* ChannelOneHandOvers();
