#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class CombinationsEditor;
class FolderLibrary;
struct Program;

namespace day {

class DayFixtures;

// The station's library for the day, the program's own parts over files of
// the day: the folder tabs (the jingles in the first, a music pool for the
// auto-programming in the second) and the combinations. The channels reach
// them as the start-up links them, through the program's registry.
class DayLibrary {
public:
    DayLibrary();
    ~DayLibrary();
    DayLibrary(const DayLibrary&) = delete;
    DayLibrary& operator=(const DayLibrary&) = delete;

    // The registry's calls into the folders and the combinations; the parts they reach are made by Make.
    void Link(Program& program);
    // Lays out the tabs' folders under `folder`, loads the tabs and waits for their scans; false with the reason.
    bool Make(const QString& folder, DayFixtures& fixtures, QString& error);
    // Puts the library down (the loader's thread ends).
    void Close();

    FolderLibrary& Folders() { return *folders_; }
    // The path of the jingle the emergency key plays.
    QString EmergencyJingle() const;
    // A new combination of these files, named after a serial of its own; its item line for a list.
    QString NewCombination(const QStringList& paths, const DayFixtures& fixtures);

private:
    std::unique_ptr<FolderLibrary> folders_;
    std::unique_ptr<CombinationsEditor> combinations_;
    int serial_ = 0;
};

} // namespace day
