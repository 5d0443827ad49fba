#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

namespace day {

constexpr int Rate = 44100;

// Frames [first, end) of a file at its own rate.
struct FrameRange {
    std::int64_t first = 0;
    std::int64_t end = 0;
};

// One generated sound of the day. Every entry a list holds is a name of its
// own (a link) for one of these, so an entry can be told from every other in
// the log while the day needs only a few files on disk.
struct DayFixture {
    enum class Kind {
        Song,
        Jingle,
        News
    };
    QString key; // the part of an entry's name that names the fixture
    QString path;
    Kind kind = Kind::Song;
    std::int64_t frames = 0; // what the sound engine plays of it, at Rate
    // Stretches the file itself holds silent: silence there is the file's, not dead air.
    std::vector<FrameRange> silences;

    qint64 Seconds() const { return frames / Rate; }
};

// Makes the day's sounds in a folder: songs of a few lengths (one with a
// pause inside, one that ends in silence, one MP3), jingles, a news item, and
// the answer of a small internet station. Entry names are links made on
// demand, each with a serial, so no two entries of the day share a name.
class DayFixtures {
public:
    // False (with the reason) when a tool or a write failed.
    bool Make(const QString& folder, QString& error);

    const std::vector<DayFixture>& All() const { return fixtures_; }
    std::vector<const DayFixture*> OfKind(DayFixture::Kind kind) const;
    // The fixture an entry's path names; null for a path the day did not make.
    const DayFixture* OfEntry(const QString& entryPath) const;
    // A new name for the fixture (a link in the entries folder); empty when it cannot be made.
    QString NewEntry(const DayFixture& fixture, const QString& prefix = QStringLiteral("e"));
    // What the local station sends to every listener: an HTTP answer with a few seconds of MP3.
    const QByteArray& StationAnswer() const { return stationAnswer_; }
    // Seconds of audio in the station's answer.
    int StationSeconds() const { return stationSeconds_; }

private:
    bool AddWav(const QString& key, DayFixture::Kind kind, const std::vector<std::pair<double, double>>& segments);
    bool AddMp3(const QString& key, double seconds, double frequency);

    QString folder_;
    QString entries_;
    std::vector<DayFixture> fixtures_;
    QByteArray stationAnswer_;
    int stationSeconds_ = 0;
    std::uint64_t serial_ = 0;
};

} // namespace day
