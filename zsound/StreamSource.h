#pragma once

#include "zsound/Internal.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace zsound::detail {

// Where a stream's audio comes from (a file, a user procedure, later a network or CD reader). Every source delivers
// interleaved float stereo at its own rate; callers never know which decoder library does the work.
class StreamSource {
public:
    virtual ~StreamSource() = default;
    virtual uint32_t Rate() const = 0;
    virtual uint32_t Channels() const = 0;    // channels of the original material
    virtual int64_t LengthFrames() const = 0; // -1 when unknown
    // Fills up to `frames` stereo frames; fewer only at the end (0 = ended), or for a live source when no more has
    // arrived yet (Finished tells which).
    virtual size_t Read(float* stereo, size_t frames) = 0;
    virtual bool Seek(int64_t frame) = 0;
    // File positions: 0 the decoding position in the file, 2 the file size; UINT64_MAX when not known.
    virtual uint64_t FilePosition(uint32_t mode) const = 0;

    // Live sources (internet streams) stall when their data runs out instead of ending or playing silence.
    virtual bool IsLive() const { return false; }
    // After a short Read: true when the source has really ended.
    virtual bool Finished() const { return true; }
    // A source whose audio comes at a pace of its own (an internet stream, at the station's) announces it: it calls
    // `ready` on a thread of its own whenever new audio can be read, and once more when it has ended, so its stream
    // takes the audio as it arrives instead of waiting for the feeder's next round. After a call with nullptr has
    // returned, `ready` runs no more.
    virtual bool AnnouncesAudio() const { return false; }
    virtual void OnAudioReady(std::function<void()> /*ready*/) {}
    // Tags of a kind (SoundLibrary.h's Tags*): a series of zero-terminated texts ending with an empty one; nullptr
    // when the source has none. Valid until the source is freed; a metadata text (TagsMeta), which changes as the
    // stream plays, until the calling thread asks for one again.
    virtual const char* Tags(uint32_t /*kind*/) { return nullptr; }
    // The next metadata text that arrived since the last call; false when there is none.
    virtual bool TakeMetadata(std::string& /*text*/) { return false; }
    // The bytes of metadata texts the source holds (the last one and those not yet taken), for the tests.
    virtual size_t MetadataBytesKept() { return 0; }
    // Its stream is freed: a source that holds a server's connection lets go of it at once, on the freeing thread
    // and without waiting for threads of its own, so the server sees it closed before the caller goes on (a stream
    // opened again at once must not find the old one still connected). The source's destructor, which comes when the
    // last holder of the stream (the mixer, the feeder) lets go of it, ends the rest.
    virtual void Release() {}
};

} // namespace zsound::detail
