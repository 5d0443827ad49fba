#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Turns float stereo into the bytes of a stream format. Thread: the sender's thread.
class StreamEncoder {
public:
    virtual ~StreamEncoder() = default;
    // Starts a stream; the title goes into the stream itself where the format carries it (Ogg comments).
    virtual bool Open(int rate, int bitRate, const std::string& title) = 0;
    // Appends the encoded bytes of `frames` frames of interleaved stereo to `out`.
    virtual bool Encode(const float* stereo, int frames, std::vector<unsigned char>& out) = 0;
    // A new song title inside the stream; false when the format leaves titles to the server's metadata.
    virtual bool TitleInStream(const std::string& title, std::vector<unsigned char>& out) = 0;
};

std::unique_ptr<StreamEncoder> MakeMp3Encoder();
std::unique_ptr<StreamEncoder> MakeOggVorbisEncoder();
