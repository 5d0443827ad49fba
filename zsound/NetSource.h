#pragma once

#include "zsound/Internal.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "zsound/FileSource.h"
#include "zsound/IcyReader.h"
#include "zsound/NetConnection.h"
#include "zsound/SampleRing.h"
#include "zsound/StreamSource.h"
#include "zsound/zsound.h"

struct AVIOContext;

namespace zsound::detail {

// An internet stream (Icecast, Shoutcast or any web server sending MP3, Ogg or AAC) over http or https.
//
// Opening connects, sends the request, reads the answer's lines and decodes the first audio, all bounded by one
// time-out, so a dead, refused, unknown or silent server or an answer that is not audio fails within seconds.
// Then two threads of its own keep it going: one downloads into the download buffer (taking the metadata blocks
// out), one decodes as the data arrives and hands each chunk to its stream at once (OnAudioReady), so a station
// that sends at exactly real time is played at exactly real time. Read never waits: when the download runs dry the
// stream stalls with its position frozen and goes on when data comes again, and nothing of the program waits on
// the network.
//
// File positions: 0 the bytes the decoder has taken, 1 the bytes downloaded, 2 the download buffer's length
// (the network buffer setting in ms at the stream's bit rate).
class NetSource : public StreamSource {
public:
    struct Settings {
        std::string agent = "Zelmar";
        uint32_t bufferMs = 5000; // download buffer
        DownloadProc proc = nullptr;
        void* user = nullptr;
        bool statusTexts = false; // hand the answer's lines to `proc` as text
        std::chrono::milliseconds timeout{5000};
        // Set by another thread, ends the open (and later the stream) at once; nullptr: a flag of its own.
        std::shared_ptr<std::atomic<bool>> cancel;
    };
    // nullptr with `error` set: ErrorFileOpen (not http(s), no connection, an HTTP error, a server that stops
    // answering), ErrorFileFormat (the answer is not audio).
    static std::unique_ptr<NetSource> Open(const std::string& url, const Settings& settings, int& error);
    ~NetSource() override;

    uint32_t Rate() const override { return decoder_->Rate(); }
    uint32_t Channels() const override { return decoder_->Channels(); }
    int64_t LengthFrames() const override { return -1; }
    size_t Read(float* stereo, size_t frames) override;
    bool Seek(int64_t) override { return false; } // a live stream cannot seek
    uint64_t FilePosition(uint32_t mode) const override;
    bool IsLive() const override { return true; }
    bool Finished() const override;
    const char* Tags(uint32_t kind) override;
    bool TakeMetadata(std::string& text) override;
    size_t MetadataBytesKept() override;
    bool AnnouncesAudio() const override { return true; }
    void OnAudioReady(std::function<void()> ready) override;
    // Thread: the one freeing the stream. The download and decoding threads end on their own; the destructor joins
    // them.
    void Release() override;

private:
    explicit NetSource(const Settings& settings)
        : settings_(settings),
          cancelFlag_(settings.cancel ? settings.cancel : std::make_shared<std::atomic<bool>>(false)),
          cancel_(*cancelFlag_)
    {}
    bool Connect(const std::string& url, Deadline deadline, int& error);
    bool ReceiveHead(Deadline deadline, std::string& head, std::string& body);
    bool ReadAnswer(const HttpAddress& address, Deadline deadline, std::string& redirect, int& error);
    void StartDownload(Deadline deadline, const std::string& body);
    void TakeAnswerLines(const std::vector<std::string>& lines);
    std::string HeaderValue(const char* name) const;
    bool OpenDecoder(Deadline deadline, int& error);
    void Download();   // thread
    void Decode();     // thread
    void AudioReady(); // decoder thread
    void Downloaded(const char* data, size_t size);
    void MetadataArrived(const std::string& text);
    void TagsArrived(const FileSource::Tags& tags); // a title in the stream's own tags, as a metadata text
    static int ReadPacket(void* opaque, uint8_t* buffer, int size);
    void WakeThreads();
    void Stop();

    const Settings settings_;
    const std::shared_ptr<std::atomic<bool>> cancelFlag_;
    std::atomic<bool>& cancel_;
    std::unique_ptr<NetConnection> connection_;
    std::unique_ptr<IcyReader> icy_;
    std::vector<std::string> answerLines_;
    std::string answerTags_; // the answer's lines as a series of texts

    // The download buffer, between the download thread and the decoder's reader.
    mutable std::mutex bufferMutex_;
    std::condition_variable bufferChanged_;
    std::string buffer_;
    size_t bufferRead_ = 0;
    size_t bufferCapacity_ = 0;
    bool downloadEnded_ = false;
    Deadline readDeadline_ = kNoDeadline; // bounds the decoder's waits while opening
    std::atomic<uint64_t> downloaded_{0};
    std::atomic<uint64_t> taken_{0};
    std::atomic<uint64_t> bufferLength_{0};

    AVIOContext* io_ = nullptr;
    std::unique_ptr<FileSource> decoder_;
    SampleRing decoded_;
    std::mutex decodedMutex_;
    std::condition_variable decodedSpace_;
    std::atomic<bool> decoderEnded_{false};
    std::mutex readyMutex_; // held while `ready_` runs, so clearing it waits for a call under way
    std::function<void()> ready_;

    // A station may send a new title with every few bytes of audio: only the last title and the newest few the
    // stream has not fired its syncs for yet are kept, whatever it sends.
    std::mutex metaMutex_;
    std::deque<std::string> metaPending_;
    std::string lastMeta_;

    std::thread downloader_;
    std::thread decoderThread_;
};

} // namespace zsound::detail
