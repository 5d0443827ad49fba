#pragma once

#include "core/audio/AlsaMixerCard.h"
#include "core/audio/AudioMixer.h"

#include <QString>
#include <vector>

// How the elements of a card's ALSA mixer become the lines of a mixer device:
// the playback elements make the speakers destination (the master element is
// the destination line, the other playback elements are mixed into it), the
// capture elements the recording destination (the "Capture" element is the
// destination line, the inputs with a capture switch are its selectable sources).

// The element behind one line and how its controls act.
struct AlsaLineElement {
    int Element = -1;     // index into the card's elements; -1 a line without controls
    bool Capture = false; // the capture volume and switch, not the playback ones
    // The switch selects the line for recording (on = selected) instead of
    // muting it (on = heard).
    bool SwitchSelects = false;
};

struct AlsaMixerLayout {
    std::vector<MixerDestination> Destinations;
    // Per destination: the destination line's element first, then its connections'.
    std::vector<std::vector<AlsaLineElement>> Elements;

    // The element of a line (component -1 the destination line); nullptr when there is no such line.
    const AlsaLineElement* Line(int destination, int component) const;
};

AlsaMixerLayout LayOutAlsaMixer(const std::vector<AlsaElementInfo>& elements, const QString& cardName);

// The component type of a source line by its element's name.
std::uint32_t SourceTypeOfElement(const QString& elementName);

// An element's raw volume in its range, as a level of 0..MixerFullScale, and back.
int MixerLevelOfRaw(long raw, long min, long max);
long RawOfMixerLevel(int level, long min, long max);
