#pragma once

#include "core/audio/AlsaMixerCard.h"
#include "core/audio/SourceLineMixer.h"

#include <QSet>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <vector>

// The machine's mixers as the players switch their inputs: one mixer per
// output device name (so a player finds the mixer by its own device's name),
// each the ALSA mixer of the card the name gives as "(hw:N". The source lines
// are the card's inputs (microphone, line, CD, auxiliary...), each switched
// the best way the card offers: its own playback switch, which makes it heard
// or silent; else its capture switch; else its item of the card's capture
// source selector ("Input Source"), which is chosen to switch it on and left
// for another item to switch it off. Cards whose inputs have a playback switch
// list those first, so a channel switches the input it can be heard through.
//
// Thread: main thread only.
class AlsaSourceLineMixer : public SourceLineMixer {
public:
    using CardOpener = std::function<std::shared_ptr<AlsaMixerCard>(int card)>;

    explicit AlsaSourceLineMixer(const QStringList& outputDeviceNames, CardOpener openCard = OpenAlsaMixerCard);

    int MixerCount() const override;
    void SelectMixer(int index) override;
    QString ProductName() const override;
    int SourceLineCount(int destination) const override;
    MixerLineInfo SourceLine(int destination, int line) const override;
    void SetLineMute(int destination, int line, bool mute) override;
    // Once per device and kind while the program runs.
    void ReportNoLine(int kind) override;

    // The ALSA card number in a device name such as "HDA Intel PCH: ALC892 Analog (hw:0,0)"; -1 without one.
    static int CardOfDeviceName(const QString& deviceName);
    // The component type of an input element by its name; 0 for elements that are no input.
    static std::uint32_t ComponentTypeOfElement(const QString& elementName);

private:
    enum class LineSwitch {
        Playback,
        Capture,
        SourceItem
    };
    struct Line {
        MixerLineInfo info;
        int element = -1;
        LineSwitch how = LineSwitch::Playback;
        int item = -1; // the selector's item of a SourceItem line
    };

    void FindLines();
    void SelectSourceItem(const Line& line);
    void DeselectSourceItem(const Line& line);
    int ItemToGoBackTo(const Line& line) const;

    QStringList names_;
    CardOpener openCard_;
    int selected_ = -1;
    std::shared_ptr<AlsaMixerCard> card_;
    std::vector<AlsaElementInfo> elements_;
    std::vector<Line> lines_;
    // Per device and selector: the item the card had chosen before a channel first chose one of its inputs, the
    // one to go back to when that input is switched off.
    std::map<std::pair<QString, QString>, int> itemsBefore_;
    QSet<QString> reported_;
};
