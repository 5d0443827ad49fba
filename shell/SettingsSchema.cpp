/*
 * Builds once the table of settings keys that the load reads and the save writes. BuildRows
 * appends each key with its target, default and save rule, NumberSaveSteps stamps each saved row's
 * place from SaveOrder, and SettingsSchema keeps the result in a function-local static.
 * FindSettingsKey indexes it by row, SettingsSaveOrder sorts the saved rows by that place, and the
 * read and text helpers dispatch on which variant alternative a key holds. Row n always sits at
 * index n-1.
 */
#include "shell/SettingsSchema.h"

#include "core/IniFile.h"
#include "core/audio/PlayerSlots.h"
#include "core/uLog.h"
#include "core/uOptions.h"

#include <algorithm>

// Filled from row 97 like any other option; the windows bar reads it at the load and refreshes it
// before the save.
int WindowsBarEdge = 0;

namespace {

const QString DefaultSntpServer = QStringLiteral("pool.ntp.org");
constexpr int SecondsPerDay = 24 * 60 * 60;
const QString DefaultCddbServer = QStringLiteral("gnudb.gnudb.org");
const QString DefaultWeatherUrl = QStringLiteral("http://www.weather.com/m/chnk/d/weather_d_src.asp?acid=");
const QString DefaultWeatherLocation = QStringLiteral("Valencia SP");

QString ChannelSection(int player)
{
    // The player numbered PlayerCount is the PFL player; the others name their channel, e.g.
    // player 1 gives "channel1".
    return player == PlayerCount ? QStringLiteral("PFL") : QStringLiteral("channel%1").arg(player);
}

// Builds the table row by row; the row number is the place in the read order.
class SchemaBuilder {
public:
    SettingsKey& Add(const QString& section, const QString& key, SettingsTarget target, SettingsValue def)
    {
        SettingsKey k;
        // The row is taken before the push, so the first key gets 1, matching FindSettingsKey's
        // row-1 indexing.
        k.row = int(rows_.size()) + 1;
        k.section = section;
        k.key = key;
        k.target = target;
        k.defaultValue = std::move(def);
        rows_.push_back(k);
        // The reference lets Never, Shown, Clamped and FromWindow wrap an Add call; the next
        // push_back may move the vector, so each modifier must be applied before the next Add.
        return rows_.back();
    }
    // These wrappers pair a target and a default of the same kind, which ReadSettingsKey's
    // std::get on the default relies on.
    SettingsKey& Int(const QString& s, const QString& k, int* t, int d) { return Add(s, k, t, d); }
    SettingsKey& Bool(const QString& s, const QString& k, bool* t, bool d) { return Add(s, k, t, d); }
    SettingsKey& Str(const QString& s, const QString& k, QString* t, const QString& d) { return Add(s, k, t, d); }

    // Moves the rows out, leaving the builder empty; it is meant to be called once.
    std::vector<SettingsKey> Take() { return std::move(rows_); }

private:
    std::vector<SettingsKey> rows_;
};

SettingsKey& Never(SettingsKey& k)
{
    k.save = SettingsSave::Never;
    return k;
}

// storesBack false: the load clamps into the store's shown values and the save writes that clamped
// number, while the option itself keeps what the file held.
SettingsKey& Shown(SettingsKey& k, int min, int max)
{
    k.save = SettingsSave::ShownValue;
    k.range = SettingsRange{min, max, false};
    return k;
}

// Keeps the ordinary save rule; with storesBack true the load clamps the option itself.
SettingsKey& Clamped(SettingsKey& k, int min, int max)
{
    k.range = SettingsRange{min, max, true};
    return k;
}

// The save asks the named window control for the value and falls back to the target when no source
// is registered.
SettingsKey& FromWindow(SettingsKey& k, const QString& source)
{
    k.save = SettingsSave::WindowValue;
    k.windowSource = source;
    return k;
}

std::vector<SettingsKey> BuildRows()
{
    TOptions& o = Options;
    SchemaBuilder b;
    const QString main = QStringLiteral("main");
    const QString sntp = QStringLiteral("sntp");
    const QString weather = QStringLiteral("weather");
    const QString rewrite = QStringLiteral("rewrite_paths");
    const QString voice = QStringLiteral("voice");

    // The trailing numbers are row numbers; SettingsRows and SaveOrder refer to rows by these
    // numbers, so inserting a key shifts every later row and both lists must change with it.
    b.Int(QStringLiteral("log"), QStringLiteral("level"), &Log.Level, 1); // 1
    // AlwaysFalse makes every save write "0", so the start after a save is no longer a first
    // installation.
    b.Bool(main, QStringLiteral("firstinstall"), &o.FirstInstall, true).save = SettingsSave::AlwaysFalse;
    b.Str(main, QStringLiteral("language"), &o.Language, QStringLiteral("english"));
    FromWindow(b.Str(main, QStringLiteral("lastsearchdir"), &o.LastSearchDir, QString()),
               SettingsSources::SearchInitialPath);
    b.Str(main, QStringLiteral("skin"), &o.Skin, QString()); // 5
    b.Int(main, QStringLiteral("mainwindow"), &o.MainWindow, 0);
    b.Int(main, QStringLiteral("beepminutes"), &o.BeepMinutes, 0);
    b.Int(main, QStringLiteral("beepnumber"), &o.BeepNumber, 5);
    b.Bool(main, QStringLiteral("playatstartup"), &o.PlayAtStartup, false);
    b.Bool(QStringLiteral("programation"), QStringLiteral("enabled"), &o.ProgramationEnabled, false); // 10
    b.Bool(main, QStringLiteral("beepactive"), &o.BeepActive, false);
    Shown(b.Int(main, QStringLiteral("Volume"), &o.MasterVolume, 10), 0, 100);
    Shown(b.Int(main, QStringLiteral("Balance"), &o.MasterBalance, 0), -100, 100);
    b.Int(QStringLiteral("folders"), QStringLiteral("columns"), &o.FolderColumns, 3);
    b.Bool(sntp, QStringLiteral("SetPCDatetimeAtStartup"), &o.SetPCDatetimeAtStartup, false); // 15
    Never(b.Str(sntp, QStringLiteral("server"), &o.SntpServer, DefaultSntpServer));
    Never(b.Int(sntp, QStringLiteral("port"), &o.SntpPort, 123));
    Never(b.Int(sntp, QStringLiteral("timeout"), &o.SntpTimeout, 2000));
    Never(b.Str(QStringLiteral("freedb"), QStringLiteral("server"), &o.CddbServer, DefaultCddbServer));
    Never(b.Int(QStringLiteral("freedb"), QStringLiteral("port"), &o.CddbPort, 80)); // 20
    // The option arrays are indexed from 1, like the players and channels, so p runs 1 to
    // PlayerCount rather than from 0.
    for (int p = 1; p <= PlayerCount; ++p)                                           // 21-24
        FromWindow(b.Int(ChannelSection(p), QStringLiteral("volume"), &o.Volume[p], 100),
                   SettingsSources::ChannelVolume(p));
    for (int p = 1; p <= PlayerCount; ++p) // 25-28
        b.Bool(ChannelSection(p), QStringLiteral("shoutcast"), &o.Shoutcast[p], false);
    for (int c = 1; c <= ChannelCount; ++c) { // 29-40
        const QString s = ChannelSection(c);
        // Clamped ranges, e.g. a fade interval of 0 in the file becomes 1 and one of 15 becomes
        // 10.
        Clamped(b.Int(s, QStringLiteral("fadeinterval"), &o.FadeInterval[c], 5), 1, 10);
        b.Bool(s, QStringLiteral("crossfadeenabled"), &o.CrossfadeEnabled[c], false);
        Clamped(b.Int(s, QStringLiteral("crossfadeinterval"), &o.CrossfadeInterval[c], 5), 1, 20);
        Clamped(b.Int(s, QStringLiteral("crossfademin"), &o.CrossfadeMin[c], 60), 1, 300);
    }
    for (int c = 1; c <= ChannelCount; ++c) { // 41-46
        Never(b.Int(ChannelSection(c), QStringLiteral("MicFadeInterval"), &o.MicFadeInterval[c], 1));
        Never(b.Int(ChannelSection(c), QStringLiteral("MicFadeVolMinPercent"), &o.MicFadeVolMinPercent[c], 10));
    }
    Never(b.Str(weather, QStringLiteral("url"), &o.Weather.Url, DefaultWeatherUrl)); // 47
    Never(b.Bool(weather, QStringLiteral("use_km"), &o.Weather.UseKm, true));
    Never(b.Bool(weather, QStringLiteral("use_celsius"), &o.Weather.UseCelsius, true));
    Never(b.Bool(weather, QStringLiteral("use_millibar"), &o.Weather.UseMillibar, true));
    Never(b.Str(weather, QStringLiteral("defaccid"), &o.Weather.DefAccid, DefaultWeatherLocation)); // 51
    // The defaults array counts from 0 while tabs count from 1, hence t - 1: tab 1 defaults to
    // 100, tab 6 to 1.
    static const int autoProgDefaults[AutoProgTabCount] = {100, 50, 25, 10, 5, 1};
    for (int t = 1; t <= AutoProgTabCount; ++t) // 52-57
        Shown(b.Int(QStringLiteral("autoprog"), QString::number(t), &o.AutoProgWeight[t], autoProgDefaults[t - 1]), 0,
              100);
    Never(b.Bool(rewrite, QStringLiteral("active"), &o.RewritePaths, false)); // 58
    Never(b.Str(rewrite, QStringLiteral("in_path"), &o.RewriteInPath, QString()));
    Never(b.Str(rewrite, QStringLiteral("out_path"), &o.RewriteOutPath, QString()));
    b.Bool(voice, QStringLiteral("VoiceReadHourOClock"), &o.VoiceReadHourOClock, false); // 61
    b.Bool(main, QStringLiteral("mainfixvolume"), &o.MainFixVolume, false);
    for (int c = 1; c <= ChannelCount; ++c) // 63-65
        b.Bool(ChannelSection(c), QStringLiteral("fixvolume"), &o.FixVolume[c], true);
    for (int c = 1; c <= ChannelCount; ++c) // 66-68
        Clamped(b.Int(ChannelSection(c), QStringLiteral("fixdefvolume"), &o.FixDefVolume[c], 70), 0, 100);
    for (int p = 1; p <= PlayerCount; ++p) // 69-72
        b.Str(ChannelSection(p), QStringLiteral("device_out"), &Channels[p].DeviceName, QString()).firstLoadOnly = true;
    // One key per hour from TVoiceHours::Low to High, named by its number.
    for (int h = TVoiceHours::Low; h <= TVoiceHours::High; ++h) // 73-96
        b.Str(voice, QString::number(h), &o.VoiceHours[h], QString());
    b.Int(QStringLiteral("WindowsBar"), QStringLiteral("position"), &WindowsBarEdge, 1); // 97
    // A day either way: more than a clock ever drifts or a wrong time zone gives.
    Never(b.Int(sntp, QStringLiteral("maxoffset"), &o.SntpMaxOffset, SecondsPerDay)); // 98
    return b.Take();
}

// The order in which the save writes the keys, by row. The window positions'
// block writes row 97 itself after the others.
const int SaveOrder[] = {
    61,                                             // voice VoiceReadHourOClock
    73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, // voice "0" to "23"
    85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 96,
    1,                              // log level
    2,  3,  4,  5,  6,  7,  8,  11, // main firstinstall .. beepactive
    12, 13, 9,  62,                 // main Volume, Balance, playatstartup, mainfixvolume
    14, 15,                         // folders columns, sntp SetPCDatetimeAtStartup
    29, 30, 31, 32, 21, 25,         // channel1 fades, volume, shoutcast
    24, 69, 72, 28,                 // PFL volume, channel1 and PFL device_out, PFL shoutcast
    63, 66,                         // channel1 fixvolume, fixdefvolume
    52, 53, 54, 55, 56, 57,         // autoprog
    33, 34, 35, 36, 37, 38, 39, 40, // channel2 and channel3 fades
    70, 71, 10,                     // channel2 and channel3 device_out, programation enabled
    22, 23, 26, 27, 64, 65, 67, 68, // channel2 and channel3 volume, shoutcast, fix volume
    97,                             // WindowsBar position
};

// Rows left out of SaveOrder, such as every Never row, keep saveStep 0, and SettingsSaveOrder
// drops them.
std::vector<SettingsKey> NumberSaveSteps(std::vector<SettingsKey> rows)
{
    int step = 0;
    // Steps follow list order from 1: row 61 gets step 1, row 73 step 2. Every entry must name an
    // existing row, since it indexes rows directly.
    for (int row : SaveOrder)
        rows[size_t(row - 1)].saveStep = ++step;
    return rows;
}

} // namespace

QString SettingsSources::ChannelVolume(int player)
{
    // The name under which the store looks up the control that supplies this player's saved
    // volume; it must match the name the window registers.
    return player == PlayerCount ? QStringLiteral("FPFLPlayer.Volume")
                                 : QStringLiteral("FChannel%1.Volume").arg(player);
}

const std::vector<SettingsKey>& SettingsSchema()
{
    // Built on the first call and never rebuilt, so the key pointers handed out by FindSettingsKey
    // and SettingsSaveOrder stay valid until the program ends.
    static const std::vector<SettingsKey> rows = NumberSaveSteps(BuildRows());
    return rows;
}

const SettingsKey* FindSettingsKey(int row)
{
    const auto& rows = SettingsSchema();
    // Row 0, negatives and numbers past the last row all give nullptr.
    if (row < 1 || row > int(rows.size()))
        return nullptr;
    return &rows[size_t(row - 1)];
}

std::vector<const SettingsKey*> SettingsSaveOrder()
{
    std::vector<const SettingsKey*> keys;
    for (const SettingsKey& k : SettingsSchema())
        if (k.saveStep > 0)
            keys.push_back(&k);
    // Sorting by saveStep turns read order into save order, e.g. row 61 comes out first and row 97
    // last.
    std::sort(keys.begin(), keys.end(),
              [](const SettingsKey* a, const SettingsKey* b) { return a->saveStep < b->saveStep; });
    return keys;
}

void ReadSettingsKey(const IniFile& ini, const SettingsKey& key)
{
    // The default is taken with the same alternative as the target; a key built through the typed
    // wrappers always pairs them.
    if (int* const* target = std::get_if<int*>(&key.target)) {
        **target = ini.ReadInteger(key.section, key.key, std::get<int>(key.defaultValue));
    } else if (bool* const* target = std::get_if<bool*>(&key.target)) {
        **target = ini.ReadBool(key.section, key.key, std::get<bool>(key.defaultValue));
    } else {
        *std::get<QString*>(key.target) = ini.ReadString(key.section, key.key, std::get<QString>(key.defaultValue));
    }
}

QString SettingsTargetText(const SettingsKey& key)
{
    // Gives the same forms SettingsDefaultText gives, decimal for integers and "1"/"0" for
    // booleans, so a saved value and a default compare as text.
    if (int* const* target = std::get_if<int*>(&key.target))
        return QString::number(**target);
    if (bool* const* target = std::get_if<bool*>(&key.target))
        return **target ? QStringLiteral("1") : QStringLiteral("0");
    return *std::get<QString*>(key.target);
}

QString SettingsDefaultText(const SettingsKey& key)
{
    if (const int* v = std::get_if<int>(&key.defaultValue))
        return QString::number(*v);
    if (const bool* v = std::get_if<bool>(&key.defaultValue))
        return *v ? QStringLiteral("1") : QStringLiteral("0");
    return std::get<QString>(key.defaultValue);
}

void WriteSettingsText(IniFile& ini, const SettingsKey& key, const QString& text)
{
    // Every kind goes through WriteString, so integers and booleans must already be text, as
    // SettingsTargetText and SettingsDefaultText produce.
    ini.WriteString(key.section, key.key, text);
}
