/*
 * Builds the station library over the day's fixtures. Make links jingles and songs into two
 * folders and writes a folders.ini with two tabs. It loads them through FolderLibrary, pumping
 * events until the loader's scans end, then points CombinationsFileName into the folder and loads
 * the combinations. Link installs lambdas in Program that reach folders_ and combinations_ through
 * this, so they give null, false or nothing before Make or after Close. Close, which the
 * destructor also calls, drops both parts and clears the file name.
 */
#include "tests/support/day/DayLibrary.h"

#include "core/IniFile.h"
#include "core/Program.h"
#include "core/media/OFileData.h"
#include "core/media/PlaylistItems.h"
#include "core/uOptions.h"
#include "library/CombinationsEditor.h"
#include "library/FolderLibrary.h"
#include "library/FolderRules.h"
#include "players/TemaData.h"
#include "tests/support/TestSupport.h"
#include "tests/support/day/DayFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace day {

namespace {

// The auto-programming takes this share of the pool's files each time.
constexpr int PoolWeight = 50;
// Real time the first scans of the tabs may take on a loaded machine.
constexpr int ScanBoundMs = 60000;

// Links to the fixtures of a kind in a folder of their own, named so that the day tells their fixture.
bool LinkAll(const QString& folder, const QString& prefix, const std::vector<const DayFixture*>& fixtures)
{
    if (!QDir().mkpath(folder))
        return false;
    for (const DayFixture* fixture : fixtures) {
        // Names such as tab-songA.wav keep the key after the first dash, so DayFixtures::OfEntry
        // can resolve them.
        const QString name =
            QStringLiteral("%1/%2-%3.%4").arg(folder, prefix, fixture->key, QFileInfo(fixture->path).suffix());
        if (!QFile::link(fixture->path, name))
            return false;
    }
    return true;
}

} // namespace

DayLibrary::DayLibrary() = default;

DayLibrary::~DayLibrary()
{
    Close();
}

void DayLibrary::Link(Program& program)
{
    // The lambdas capture this, so the program must not call them after this DayLibrary is
    // destroyed.
    program.PickJingle = [this](int& counter, bool random, bool fromSelected) -> const TOFileData* {
        return folders_ ? folders_->PickJingle(counter, random, fromSelected) : nullptr;
    };
    // Only tab 1, the pool, gets weight 50; every other tab gets 0.
    program.AutoProgWeight = [](int tab) { return tab == 1 ? PoolWeight : 0; };
    program.CombinationExists = [this](const QString& name) {
        return combinations_ && combinations_->CombinationExists(name);
    };
    program.AddCombination = [this](const QString& name, const QList<TTemaData>& entries) {
        if (combinations_)
            combinations_->AddCombination(name, entries);
    };
    program.CombinationFiles = [this](const QString& name, QStringList& files, QStringList& durations) {
        return combinations_ && combinations_->GetCombinationFiles(name, files, durations);
    };
}

bool DayLibrary::Make(const QString& folder, DayFixtures& fixtures, QString& error)
{
    const QString jingles = folder + QStringLiteral("/jingles");
    const QString pool = folder + QStringLiteral("/pool");
    if (!LinkAll(jingles, QStringLiteral("tab"), fixtures.OfKind(DayFixture::Kind::Jingle))
        || !LinkAll(pool, QStringLiteral("tab"), fixtures.OfKind(DayFixture::Kind::Song))) {
        error = QStringLiteral("cannot lay out the folder tabs in ") + folder;
        return false;
    }
    // Tab order matters: EmergencyJingle reads tab 0 as the jingles, and AutoProgWeight gives its
    // weight to tab 1.
    IniFile settings(folder + QStringLiteral("/folders.ini"));
    settings.WriteString(QStringLiteral("Folder0"), QStringLiteral("name"), QStringLiteral("JINGLES"));
    settings.WriteString(QStringLiteral("FolderDirs0"), MakeDirectoryEntry(jingles, false), QString());
    settings.WriteString(QStringLiteral("Folder1"), QStringLiteral("name"), QStringLiteral("1"));
    settings.WriteString(QStringLiteral("FolderDirs1"), MakeDirectoryEntry(pool, false), QString());
    folders_ = std::make_unique<FolderLibrary>();
    // Message ids are passed through unchanged as their own text.
    folders_->SetMessageTextSource([](const QString& id) { return id; });
    folders_->LoadFolders(settings);
    // Waits up to ScanBoundMs (60 s) of real time, processing events, until the loader is no
    // longer busy.
    if (!RunEventsUntil([this] { return !folders_->Loader().Busy(); }, ScanBoundMs)) {
        error = QStringLiteral("the folder tabs' scans did not end");
        return false;
    }
    if (folders_->TabCount() < 2 || !folders_->Tab(0)->FileCount() || !folders_->Tab(1)->FileCount()) {
        error = QStringLiteral("the folder tabs hold no files");
        return false;
    }
    // CombinationsFileName is set before the editor is made, since LoadCombinationsFile reads it.
    CombinationsFileName = folder + QStringLiteral("/combinations.dat");
    combinations_ = std::make_unique<CombinationsEditor>();
    combinations_->LoadCombinationsFile();
    combinations_->EnsureRootNode();
    return true;
}

void DayLibrary::Close()
{
    // Resetting an empty pointer does nothing, so calling Close again after an explicit Close adds
    // nothing.
    combinations_.reset();
    folders_.reset();
    CombinationsFileName.clear();
}

QString DayLibrary::EmergencyJingle() const
{
    // Before Make, after Close, or with an empty tab 0, the result is an empty path.
    const TTabFolder* jingles = folders_ ? folders_->Tab(0) : nullptr;
    return jingles && jingles->FileCount() > 0 ? jingles->FileAt(0)->FullPath : QString();
}

QString DayLibrary::NewCombination(const QStringList& paths, const DayFixtures& fixtures)
{
    // Names run Set 1, Set 2, and so on, from this object's own serial.
    const QString name = QStringLiteral("Set %1").arg(++serial_);
    QList<TTemaData> entries;
    for (const QString& path : paths) {
        TTemaData entry;
        entry.FileName = path;
        const DayFixture* fixture = fixtures.OfEntry(path);
        // The duration is in whole seconds of the measured frames, e.g. 1234800 frames gives 28;
        // it is 0 for a path the day did not make.
        entry.Duration = fixture ? fixture->Seconds() : 0;
        entries << entry;
    }
    // combinations_ is used without a check, so Make must have succeeded first.
    combinations_->AddCombination(name, entries);
    return MakeCombLine(name, 0);
}

} // namespace day
