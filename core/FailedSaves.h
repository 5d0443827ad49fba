#pragma once

#include <QList>
#include <QString>

class QWidget;

// A file the program could not save, and why.
struct FailedSave {
    QString fileName;
    QString reason;

    // "Error saving <file>: <reason>".
    QString Text() const;
};

// Tells that a file could not be saved, naming the file and the reason: in an
// error box over parent, or, while the program's end gathers its failures
// (FailedSavesAtTheEnd), in the end's one report. The old file is still there:
// the caller's save kept it.
//
// Thread: main thread.
void ReportFailedSave(const QString& fileName, const QString& reason, QWidget* parent = nullptr);

// The failures of the saves the program's end makes, gathered while the object
// lives, for one report: the operator's exit asks once whether to end all the
// same, naming each file; an end by a signal writes them into the activity log.
class FailedSavesAtTheEnd {
public:
    FailedSavesAtTheEnd();
    ~FailedSavesAtTheEnd();
    FailedSavesAtTheEnd(const FailedSavesAtTheEnd&) = delete;
    FailedSavesAtTheEnd& operator=(const FailedSavesAtTheEnd&) = delete;

    const QList<FailedSave>& Failures() const { return failures_; }

private:
    friend void ReportFailedSave(const QString&, const QString&, QWidget*);

    FailedSavesAtTheEnd* previous_;
    QList<FailedSave> failures_;
};
