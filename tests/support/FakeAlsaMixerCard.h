#pragma once

#include "core/audio/AlsaMixerCard.h"

#include <memory>
#include <stdexcept>

// One sound card's mixer kept in memory on ALSA's simple-mixer terms: its
// elements, the state of their switches and enumerations, and how often each
// was written, so a test sees what switching an input did to the card. The
// factories give the shapes in which cards offer their microphone and line.
class FakeAlsaMixerCard : public AlsaMixerCard {
public:
    struct Element {
        AlsaElementInfo info;
        bool playbackOn = false;
        bool captureOn = false;
        int item = 0;
        int writes = 0;
    };
    std::vector<Element> elements;

    std::vector<AlsaElementInfo> Elements() const override
    {
        std::vector<AlsaElementInfo> infos;
        for (const Element& e : elements)
            infos.push_back(e.info);
        return infos;
    }

    bool SetSwitch(int element, bool capture, bool on) override
    {
        Element& e = elements.at(size_t(element));
        if (!(capture ? e.info.CaptureSwitch : e.info.PlaybackSwitch))
            return false;
        (capture ? e.captureOn : e.playbackOn) = on;
        ++e.writes;
        return true;
    }

    int EnumItem(int element) const override
    {
        const Element& e = elements.at(size_t(element));
        return e.info.EnumItems.isEmpty() ? -1 : e.item;
    }

    bool SetEnumItem(int element, int item) override
    {
        Element& e = elements.at(size_t(element));
        if (item < 0 || item >= int(e.info.EnumItems.size()))
            return false;
        e.item = item;
        ++e.writes;
        return true;
    }

    Element& Named(const QString& name)
    {
        for (Element& e : elements) {
            if (e.info.Name == name)
                return e;
        }
        throw std::out_of_range(name.toStdString());
    }

    // Inputs that are heard through the card's output, each with its own mute (the older cards' mixers).
    static std::shared_ptr<FakeAlsaMixerCard> WithPlaybackSwitches()
    {
        auto card = std::make_shared<FakeAlsaMixerCard>();
        card->Add(Playback("Master"));
        card->Add(Playback("Line Out")); // where the sound leaves the card: no input
        Element mic = Playback("Mic");   // recordable too: its own mute still comes first
        mic.info.CaptureSwitch = true;
        card->Add(mic);
        card->Add(Playback("Line"));
        return card;
    }

    // Inputs that only a capture switch turns on (the dummy driver; a "Capture Source" the library splits into one
    // switch per input).
    static std::shared_ptr<FakeAlsaMixerCard> WithCaptureSwitches()
    {
        auto card = std::make_shared<FakeAlsaMixerCard>();
        card->Add(Playback("Master"));
        card->Add(CaptureOnly("Mic"));
        card->Add(CaptureOnly("Line"));
        card->Add(CaptureOnly("CD"));
        return card;
    }

    // Inputs chosen through the card's recording source selector, item "Front Mic" chosen, and a jack's mode
    // whose items carry input names too.
    static std::shared_ptr<FakeAlsaMixerCard> WithInputSource()
    {
        auto card = std::make_shared<FakeAlsaMixerCard>();
        card->Add(Playback("Master"));
        Element capture = CaptureOnly("Capture");
        capture.info.CaptureVolume = true;
        card->Add(capture);
        Element boost;
        boost.info.Name = QStringLiteral("Mic Boost");
        boost.info.PlaybackVolume = boost.info.CaptureVolume = true;
        card->Add(boost);
        card->Add(Enumeration("Headphone Mic Jack Mode", {"Headphone Out", "Line In"}, 0));
        card->Add(Enumeration("Input Source", {"Mic", "Front Mic", "Line", "Mix"}, 1));
        return card;
    }

    // A card with no input at all (the loopback driver's kind).
    static std::shared_ptr<FakeAlsaMixerCard> WithoutInputs()
    {
        auto card = std::make_shared<FakeAlsaMixerCard>();
        card->Add(Playback("Master"));
        card->Add(Playback("PCM"));
        return card;
    }

private:
    void Add(const Element& e) { elements.push_back(e); }

    static Element Playback(const char* name)
    {
        Element e;
        e.info.Name = QString::fromLatin1(name);
        e.info.PlaybackVolume = e.info.PlaybackSwitch = true;
        return e;
    }

    static Element CaptureOnly(const char* name)
    {
        Element e;
        e.info.Name = QString::fromLatin1(name);
        e.info.CaptureSwitch = true;
        return e;
    }

    static Element Enumeration(const char* name, const QStringList& items, int chosen)
    {
        Element e;
        e.info.Name = QString::fromLatin1(name);
        e.info.CaptureEnumerated = true;
        e.info.EnumItems = items;
        e.item = chosen;
        return e;
    }
};
