// The metadata blocks a stream server puts between the audio bytes.

#include "core/audio/engine/IcyReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using zsound::detail::IcyReader;

namespace {

// One length byte counting 16-byte units, then the text zero-padded to a multiple of 16. For
// example, the 16-character "StreamTitle='B';" gives a length byte of 1 and no padding.
std::string Block(const std::string& text)
{
    std::string padded = text;
    padded.resize((text.size() + 15) / 16 * 16, '\0');
    return std::string(1, static_cast<char>(padded.size() / 16)) + padded;
}

struct Parsed {
    std::string audio;
    std::vector<std::string> meta;
};

Parsed Read(uint32_t metaint, const std::string& body, size_t chunk)
{
    Parsed parsed;
    IcyReader reader(
        metaint, [&](const char* data, size_t size) { parsed.audio.append(data, size); },
        [&](const std::string& text) { parsed.meta.push_back(text); });
    // The body goes in as chunk-sized pieces, and the last piece may be shorter.
    for (size_t at = 0; at < body.size(); at += chunk)
        reader.Feed(body.data() + at, std::min(chunk, body.size() - at));
    return parsed;
}

TEST(IcyReader, AudioAndMetadataComeApartHoweverTheBytesArrive)
{
    const std::string title = "StreamTitle='Artist - Song';StreamUrl='';";
    // With an interval of 4, a block follows every 4 audio bytes. The lone zero byte is an empty
    // block, which yields no metadata.
    const std::string body =
        "abcd" + Block(title) + "efgh" + std::string(1, '\0') + "ijkl" + Block("StreamTitle='B';") + "mn";
    // Sizes 1, 3, 7 and the whole body split the length byte and the blocks at different points.
    for (size_t chunk : {size_t(1), size_t(3), size_t(7), body.size()}) {
        SCOPED_TRACE(chunk);
        const Parsed parsed = Read(4, body, chunk);
        EXPECT_EQ(parsed.audio, "abcdefghijklmn");
        EXPECT_EQ(parsed.meta, (std::vector<std::string>{title, "StreamTitle='B';"}));
    }
}

TEST(IcyReader, WithoutAnIntervalEverythingIsAudio)
{
    // With an interval of 0, zero bytes pass through as audio.
    const Parsed parsed = Read(0, std::string("ab\0cd", 5), 2);
    EXPECT_EQ(parsed.audio, std::string("ab\0cd", 5));
    EXPECT_TRUE(parsed.meta.empty());
}

} // namespace
