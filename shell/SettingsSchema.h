#pragma once

#include <QString>
#include <optional>
#include <variant>
#include <vector>

class IniFile;

// Every key of the settings file that the settings load reads, in the order
// it reads them, with where the value goes and how the save writes it back.
// Load and save both walk this one table, so the two can never disagree on a
// key, a default or a type.

// Where a key's value lives in memory.
using SettingsTarget = std::variant<int*, bool*, QString*>;
// A key's default, of the same kind as its target.
using SettingsValue = std::variant<int, bool, QString>;

enum class SettingsSave {
    Value,       // written from where the load put it
    Never,       // never written back: the key keeps whatever the file holds
    AlwaysFalse, // written "0" by every save
    ShownValue,  // written from the settings window's control, which brings it into range
    WindowValue, // written from another window's control (see SettingsKey::windowSource)
};

// The range a control brings a value into when the load shows it.
struct SettingsRange {
    int min = 0;
    int max = 0;
    // True when the control's change handler stores the corrected value back
    // into the option; false when only the control (and so the save) has it.
    bool storesBack = true;

    int Clamp(int value) const { return value < min ? min : (value > max ? max : value); }
};

struct SettingsKey {
    int row = 0; // place in the read order, from 1
    QString section;
    QString key;
    SettingsTarget target;
    SettingsValue defaultValue;
    SettingsSave save = SettingsSave::Value;
    int saveStep = 0; // place in the save order, from 1; 0 when never saved
    std::optional<SettingsRange> range;
    bool firstLoadOnly = false; // read at the first load only (the players' devices)
    QString windowSource;       // WindowValue: the window control that supplies the saved value

    bool IsInteger() const { return std::holds_alternative<int*>(target); }
    bool IsBoolean() const { return std::holds_alternative<bool*>(target); }
    bool IsString() const { return std::holds_alternative<QString*>(target); }
};

// Row numbers of the steps of the load that read a run of keys.
namespace SettingsRows {
constexpr int LogLevel = 1;
constexpr int FirstMainKey = 2; // firstinstall, language, lastsearchdir
constexpr int LastMainKey = 4;
constexpr int FirstOption = 5; // skin .. fixdefvolume of channel 3
constexpr int MasterVolume = 12;
constexpr int MasterBalance = 13;
constexpr int FirstAutoProgWeight = 52;
constexpr int LastOption = 68;
constexpr int FirstDevice = 69; // device_out of the four players
constexpr int LastDevice = 72;
constexpr int FirstVoiceHour = 73; // voice "0" to "23"
constexpr int LastVoiceHour = 96;
constexpr int WindowsBarPosition = 97;
constexpr int SntpMaxOffset = 98; // read with the options
} // namespace SettingsRows

// The sources of the window values the save asks for by name.
namespace SettingsSources {
inline const QString SearchInitialPath = QStringLiteral("FSearchFiles.InitialPath");
QString ChannelVolume(int player); // "FChannel1.Volume" .. "FChannel3.Volume", "FPFLPlayer.Volume"
} // namespace SettingsSources

// The whole schema, in read order.
const std::vector<SettingsKey>& SettingsSchema();
// The row with that number; nullptr when there is none.
const SettingsKey* FindSettingsKey(int row);
// The rows that the save writes, in save order.
std::vector<const SettingsKey*> SettingsSaveOrder();

// The edge of the screen the windows bar sits at, as the settings file holds it.
// The windows bar takes it at the load and gives its edge back before the save.
extern int WindowsBarEdge;

// Reads one key from the file into its target (missing key or a value of the
// wrong type: the default).
void ReadSettingsKey(const IniFile& ini, const SettingsKey& key);
// The target's value as the file holds it: decimal, "0"/"1" or the text.
QString SettingsTargetText(const SettingsKey& key);
// Writes text as the key's value.
void WriteSettingsText(IniFile& ini, const SettingsKey& key, const QString& text);
// The default as the file would hold it.
QString SettingsDefaultText(const SettingsKey& key);
