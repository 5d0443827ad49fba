/*
 * Lists recording devices as PortAudio's input devices and exposes the capture switches of the
 * ALSA mixer of each device's card as that device's inputs. A device index becomes a card number
 * by parsing the "(hw:N" part of the PortAudio name. ForEachCaptureSwitch then opens that card's
 * mixer, visits the active elements that have a capture switch, in mixer order, and closes the
 * mixer before returning. Inputs reads each switch's state and derives a type from the element
 * name. SetInput counts elements in the same walk to find an input by index, so an index means a
 * position in the list Inputs returned.
 */
#include "zsound/AlsaRecordBackend.h"

#include <alsa/asoundlib.h>

#include <functional>
#include <regex>

#include "zsound/PortAudioSystem.h"

namespace zsound::detail {

namespace {

// Opens the mixer of a card and calls `visit` for each element with a capture switch, in mixer order; `visit`
// returns false to stop.
bool ForEachCaptureSwitch(int card, const std::function<bool(snd_mixer_elem_t*)>& visit)
{
    // A card of -1, from a name without "hw:" or an out-of-range device, returns before anything
    // is opened.
    if (card < 0)
        return false;
    snd_mixer_t* mixer = nullptr;
    if (snd_mixer_open(&mixer, 0) < 0)
        return false;
    const std::string name = "hw:" + std::to_string(card);
    // Each step runs only if the one before succeeded; registering simple elements and loading are
    // what fill the element list.
    bool ok = snd_mixer_attach(mixer, name.c_str()) >= 0 && snd_mixer_selem_register(mixer, nullptr, nullptr) >= 0
              && snd_mixer_load(mixer) >= 0;
    if (ok) {
        for (snd_mixer_elem_t* elem = snd_mixer_first_elem(mixer); elem; elem = snd_mixer_elem_next(elem)) {
            if (!snd_mixer_selem_is_active(elem) || !snd_mixer_selem_has_capture_switch(elem))
                continue;
            if (!visit(elem))
                break;
        }
    }
    // Closed after all visits, whether or not loading worked, so element pointers must not be kept
    // beyond visit.
    snd_mixer_close(mixer);
    // Reports whether the mixer loaded, not whether any element was visited.
    return ok;
}

int CardOfDevice(int device)
{
    // Device indices count the same list DeviceNames returns, so the two agree.
    const auto devices = PortAudioSystem::Instance().InputDevices();
    if (device < 0 || device >= static_cast<int>(devices.size()))
        return -1;
    return AlsaRecordBackend::CardOf(devices[static_cast<size_t>(device)].name);
}

} // namespace

int AlsaRecordBackend::CardOf(const std::string& deviceName)
{
    // Matches "(hw:1,3)" or "(hw:2)" and captures the card digits; e.g. "... (hw:1,3)" gives 1.
    // The regex is built once, on first use.
    static const std::regex pattern(R"(\(hw:(\d+)(,\d+)?\))");
    std::smatch match;
    if (!std::regex_search(deviceName, match, pattern))
        return -1;
    return std::stoi(match[1].str());
}

uint32_t AlsaRecordBackend::TypeOf(const std::string& name)
{
    // Case-sensitive substring tests where the first match wins; e.g. "Digital Mic" is a
    // microphone because "Mic" is tested before "Digital".
    const auto has = [&](const char* word) { return name.find(word) != std::string::npos; };
    if (has("Mic"))
        return InputTypeMicrophone;
    if (has("Line"))
        return InputTypeLine;
    if (has("CD"))
        return InputTypeCd;
    if (has("Aux"))
        return InputTypeAux;
    if (has("IEC958") || has("Digital"))
        return InputTypeDigital;
    return InputTypeAnalog;
}

std::vector<std::string> AlsaRecordBackend::DeviceNames()
{
    std::vector<std::string> names;
    for (const auto& device : PortAudioSystem::Instance().InputDevices())
        names.push_back(device.name);
    return names;
}

std::vector<RecordInputLine> AlsaRecordBackend::Inputs(int device)
{
    std::vector<RecordInputLine> inputs;
    ForEachCaptureSwitch(CardOfDevice(device), [&](snd_mixer_elem_t* elem) {
        RecordInputLine line;
        line.name = snd_mixer_selem_get_name(elem);
        line.type = TypeOf(line.name);
        int value = 0;
        // Only the front-left channel is read, and its result is ignored: a failed read leaves
        // value 0 and the input is reported off.
        snd_mixer_selem_get_capture_switch(elem, SND_MIXER_SCHN_FRONT_LEFT, &value);
        line.on = value != 0;
        inputs.push_back(line);
        return true;
    });
    return inputs;
}

bool AlsaRecordBackend::SetInput(int device, int input, bool on)
{
    int index = 0;
    bool done = false;
    ForEachCaptureSwitch(CardOfDevice(device), [&](snd_mixer_elem_t* elem) {
        // Counts visited elements in the same order Inputs lists them; an out-of-range input walks
        // the whole list and leaves done false.
        if (index++ != input)
            return true;
        // Switches every channel of the element, then stops the walk.
        done = snd_mixer_selem_set_capture_switch_all(elem, on ? 1 : 0) >= 0;
        return false;
    });
    return done;
}

} // namespace zsound::detail
