/*
 * Plays an internet radio stream. It sends a request, follows redirects, reads the answer's head
 * and then runs two threads. The download thread receives the body and passes it through an
 * IcyReader, which splits out titles and appends the audio to a byte buffer capped at
 * bufferCapacity_. FFmpeg pulls from that buffer through ReadPacket on the decode thread, which
 * writes stereo floats into the decoded_ ring that Read empties. Release sets the cancel flag,
 * hangs up and wakes both threads; Stop also joins them, and the destructor runs Stop before
 * freeing the decoder.
 */
#include "zsound/NetSource.h"
#include "zsound/ThreadName.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

namespace zsound::detail {

namespace {

// Hops 0 to 5 allow six requests, five of them redirected.
constexpr int kMaxRedirects = 5;
// The answer head must end within about this many bytes, or the stream is refused.
constexpr size_t kMaxAnswerHead = 16384;
constexpr size_t kReceiveChunk = 16384;
constexpr int kReaderBufferSize = 4096;
constexpr size_t kDecodeChunkFrames = 2048;
constexpr size_t kDecodeAheadFrames = 8192;  // what the decoder keeps ready beyond the stream's own ring
constexpr uint64_t kDefaultByteRate = 16000; // 128 kbit/s, until the stream tells its own
// The byte buffer's floor, whatever the bit rate and buffer length.
constexpr uint64_t kMinimumBuffer = 16384;
// Titles that arrive faster than the stream plays (a paused or waiting stream, a station sending a title with every
// few bytes) replace each other: a title passed by a newer one before it could be shown is of no use.
constexpr size_t kMaxPendingMeta = 8;

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Trims only spaces and tabs at both ends; text of nothing but blanks gives an empty string.
std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A header text the program passes (the user agent) must not end the line it is sent in.
std::string OneLine(const std::string& text)
{
    // Drops every byte below 0x20, CR and LF among them, so "a\r\nX: y" is sent as "aX: y".
    std::string line;
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x20)
            line += c;
    return line;
}

// The three digits after the first space of an HTTP or ICY status line, so "ICY 200 OK" gives 200
// and "HTTP/1.1 302 Found" gives 302; -1 for any other line.
int StatusCode(const std::string& statusLine)
{
    if (statusLine.rfind("HTTP/", 0) != 0 && statusLine.rfind("ICY ", 0) != 0)
        return -1;
    const size_t space = statusLine.find(' ');
    if (space == std::string::npos || statusLine.size() < space + 4)
        return -1;
    const std::string digits = statusLine.substr(space + 1, 3);
    if (digits.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    return std::stoi(digits);
}

bool IsRedirect(int code)
{
    return code == 301 || code == 302 || code == 303 || code == 307 || code == 308;
}

// The container a server names in its content type; empty lets the decoder look at the data.
std::string FormatOfContentType(const std::string& contentType)
{
    // Parameters after ';' are cut and case is ignored, so "Audio/MPEG; charset=x" gives "mp3".
    const std::string type = Lower(Trim(contentType.substr(0, contentType.find(';'))));
    if (type == "audio/mpeg" || type == "audio/mp3" || type == "audio/x-mpeg" || type == "audio/mpeg3")
        return "mp3";
    if (type == "application/ogg" || type == "audio/ogg" || type == "audio/x-ogg" || type == "audio/vorbis"
        || type == "audio/opus")
        return "ogg";
    if (type == "audio/aac" || type == "audio/aacp" || type == "audio/x-aac")
        return "aac";
    if (type == "audio/flac" || type == "audio/x-flac")
        return "flac";
    return {};
}

// A decimal of at most nine digits always fits in 32 bits; empty, longer or non-numeric text gives
// 0.
uint32_t ParseCount(const std::string& text)
{
    const std::string digits = Trim(text);
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    return static_cast<uint32_t>(std::stoul(digits));
}

// Returns the head's lines without their CR, stopping at the first empty line.
std::vector<std::string> SplitLines(const std::string& head)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < head.size()) {
        size_t end = head.find('\n', start);
        if (end == std::string::npos)
            end = head.size();
        std::string line = head.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            break;
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

} // namespace

// One deadline covers the connection, every redirect and the decoder's first reads. On nullptr,
// error says why.
std::unique_ptr<NetSource> NetSource::Open(const std::string& url, const Settings& settings, int& error)
{
    std::unique_ptr<NetSource> source(new NetSource(settings));
    const Deadline deadline = std::chrono::steady_clock::now() + settings.timeout;
    if (!source->Connect(url, deadline, error))
        return nullptr;
    if (!source->OpenDecoder(deadline, error))
        return nullptr;
    error = ErrorOk;
    return source;
}

// The threads stop first, because both use decoder_ and the I/O context freed below. The buffer is
// freed through io_, since FFmpeg may replace the one it was given.
NetSource::~NetSource()
{
    Stop();
    decoder_.reset();
    if (io_) {
        av_freep(&io_->buffer);
        avio_context_free(&io_);
    }
}

// Does not join. Hangup ends a Receive blocked in the download thread, and WakeThreads ends the
// condition waits.
void NetSource::Release()
{
    cancel_ = true;
    if (connection_)
        connection_->Hangup();
    WakeThreads();
}

// After the cancel flag is set: the download and decoding threads see it at once, whatever they wait for.
void NetSource::WakeThreads()
{
    {
        // Notifying under the lock means a thread between its predicate check and its wait cannot
        // miss the wake-up.
        std::lock_guard lock(bufferMutex_);
        bufferChanged_.notify_all();
    }
    {
        std::lock_guard lock(decodedMutex_);
        decodedSpace_.notify_all();
    }
}

// Joins after Release, so both threads have returned when this does; a second call finds nothing
// to join.
void NetSource::Stop()
{
    Release();
    if (downloader_.joinable())
        downloader_.join();
    if (decoderThread_.joinable())
        decoderThread_.join();
}

// ---- the answer -------------------------------------------------------------------------------------------------

bool NetSource::Connect(const std::string& url, Deadline deadline, int& error)
{
    error = ErrorFileOpen;
    std::string current = url;
    // Each hop opens a new connection, and assigning connection_ closes the one before.
    for (int hop = 0; hop <= kMaxRedirects; ++hop) {
        HttpAddress address;
        if (!ParseHttpAddress(current, address))
            return false;
        connection_ = NetConnection::Open(address, deadline, cancel_);
        if (!connection_)
            return false;
        // HTTP/1.0 with Connection: close, so the body runs until the server closes. Icy-MetaData:
        // 1 asks a station to put titles in the audio.
        const std::string request = "GET " + address.target + " HTTP/1.0\r\nHost: " + address.hostHeader
                                    + "\r\nUser-Agent: " + OneLine(settings_.agent)
                                    + "\r\nAccept: */*\r\nIcy-MetaData: 1\r\nConnection: close\r\n\r\n";
        if (!connection_->SendAll(request, deadline, cancel_))
            return false;
        std::string redirect;
        if (!ReadAnswer(address, deadline, redirect, error))
            return false;
        if (redirect.empty())
            return true;
        current = redirect;
    }
    return false;
}

bool NetSource::ReceiveHead(Deadline deadline, std::string& head, std::string& body)
{
    std::string received;
    char chunk[4096];
    // Reads up to 4096 bytes at a time while under the 16384-byte limit, so a head may reach about
    // 20 KiB before the answer is refused.
    while (received.size() <= kMaxAnswerHead) {
        const long got = connection_->Receive(chunk, sizeof(chunk), deadline, cancel_);
        if (got <= 0)
            return false;
        received.append(chunk, static_cast<size_t>(got));
        // Some stations end their lines with a bare line feed.
        const size_t crlf = received.find("\r\n\r\n");
        const size_t lf = received.find("\n\n");
        // Whichever blank line comes first ends the head, so "...OK\n\nxyz" ends after the "\n\n".
        const bool crlfFirst = crlf != std::string::npos && (lf == std::string::npos || crlf < lf);
        const size_t end = crlfFirst ? crlf + 4 : lf == std::string::npos ? std::string::npos : lf + 2;
        if (end == std::string::npos)
            continue;
        head = received.substr(0, end);
        // Bytes past the head already belong to the stream and go to the download.
        body = received.substr(end);
        return true;
    }
    return false;
}

bool NetSource::ReadAnswer(const HttpAddress& address, Deadline deadline, std::string& redirect, int& error)
{
    error = ErrorFileOpen;
    std::string head, body;
    if (!ReceiveHead(deadline, head, body))
        return false;
    answerLines_ = SplitLines(head);
    if (answerLines_.empty())
        return false;
    const int code = StatusCode(answerLines_[0]);
    if (IsRedirect(code)) {
        const std::string location = HeaderValue("location");
        if (location.empty())
            return false;
        redirect = location[0] != '/'
                       ? location
                       : std::string(address.secure ? "https://" : "http://") + address.hostHeader + location;
        return true;
    }
    // Any other status refuses the stream, as does a line that is no status line (-1).
    if (code != 200)
        return false;
    TakeAnswerLines(answerLines_);
    StartDownload(deadline, body);
    return true;
}

void NetSource::StartDownload(Deadline deadline, const std::string& body)
{
    // icy-metaint is the spacing of title blocks in bytes; ParseCount gives 0 when it is missing
    // or malformed.
    icy_ = std::make_unique<IcyReader>(
        ParseCount(HeaderValue("icy-metaint")), [this](const char* data, size_t size) { Downloaded(data, size); },
        [this](const std::string& text) { MetadataArrived(text); });
    // "icy-br" may list several rates ("128,128"); the first is the stream's.
    const std::string bitRate = HeaderValue("icy-br");
    const uint32_t kbps = ParseCount(bitRate.substr(0, bitRate.find(',')));
    // 1 kbit/s is 125 bytes/s, so 128 kbit/s gives 16000. With bufferMs 2000 that makes a
    // 32000-byte buffer, while 500 ms would give 8000, raised to 16384.
    const uint64_t byteRate = kbps > 0 ? uint64_t{kbps} * 125 : kDefaultByteRate;
    bufferLength_ = std::max<uint64_t>(kMinimumBuffer, byteRate * settings_.bufferMs / 1000);
    bufferCapacity_ = bufferLength_;
    // While the decoder opens, ReadPacket waits no longer than this.
    readDeadline_ = deadline;
    // The body bytes already received are fed before the thread starts, so they come first in the
    // buffer.
    if (!body.empty())
        icy_->Feed(body.data(), body.size());
    downloader_ = std::thread([this] { Download(); });
}

void NetSource::TakeAnswerLines(const std::vector<std::string>& lines)
{
    // Each line is followed by a NUL, and c_str's own NUL then ends the series with two.
    answerTags_.clear();
    for (const std::string& line : lines) {
        answerTags_ += line;
        answerTags_ += '\0';
    }
    if (settings_.proc && settings_.statusTexts)
        settings_.proc(answerTags_.c_str(), 0, settings_.user);
}

// Matches case-insensitively and returns the first match, skipping the status line; empty when
// absent.
std::string NetSource::HeaderValue(const char* name) const
{
    const std::string wanted = Lower(name);
    for (size_t i = 1; i < answerLines_.size(); ++i) {
        const size_t colon = answerLines_[i].find(':');
        if (colon != std::string::npos && Lower(Trim(answerLines_[i].substr(0, colon))) == wanted)
            return Trim(answerLines_[i].substr(colon + 1));
    }
    return {};
}

// ---- downloading ------------------------------------------------------------------------------------------------

void NetSource::Download()
{
    NameThisThread("zs-download");
    std::vector<char> chunk(kReceiveChunk);
    while (!cancel_) {
        size_t space;
        {
            std::unique_lock lock(bufferMutex_);
            // A full buffer (the stream is stopped or paused) holds the download until the decoder takes some.
            bufferChanged_.wait(lock, [&] { return cancel_ || buffer_.size() - bufferRead_ < bufferCapacity_; });
            // The room between the unread bytes and the capacity, so capacity 32000 with 20000
            // unread gives 12000.
            space = bufferCapacity_ - std::min(bufferCapacity_, buffer_.size() - bufferRead_);
        }
        if (cancel_)
            break;
        // No more than the buffer has room for, so it never holds more than its length (metadata blocks come out
        // of what is received, so the audio is less still).
        const long got = connection_->Receive(chunk.data(), std::min(chunk.size(), space), kNoDeadline, cancel_);
        // 0 (server closed) or -1 (error or cancel) ends the download.
        if (got <= 0)
            break;
        icy_->Feed(chunk.data(), static_cast<size_t>(got));
    }
    {
        std::lock_guard lock(bufferMutex_);
        // Set under the lock, so ReadPacket wakes and returns end of stream once the buffer is
        // read out.
        downloadEnded_ = true;
        bufferChanged_.notify_all();
    }
    // A null pointer with length 0 tells the callback the download ended; a cancelled stream gets
    // no such call.
    if (settings_.proc && !cancel_)
        settings_.proc(nullptr, 0, settings_.user);
}

void NetSource::Downloaded(const char* data, size_t size)
{
    {
        std::lock_guard lock(bufferMutex_);
        // Only audio bytes arrive here, so downloaded_ does not count metadata blocks.
        buffer_.append(data, size);
        downloaded_ += size;
        bufferChanged_.notify_all();
    }
    // Called outside the lock, so a slow callback does not hold up ReadPacket.
    if (settings_.proc)
        settings_.proc(data, static_cast<uint32_t>(size), settings_.user);
}

void NetSource::MetadataArrived(const std::string& text)
{
    std::lock_guard lock(metaMutex_);
    // A title the station repeats is dropped; only changes are queued.
    if (text == lastMeta_)
        return;
    lastMeta_ = text;
    // When the queue is full, the oldest title is dropped to keep at most 8.
    if (metaPending_.size() == kMaxPendingMeta)
        metaPending_.pop_front();
    metaPending_.push_back(text);
}

// Builds the same text an ICY station sends, so artist "A" and title "B" give "StreamTitle='A -
// B';". With no title, nothing is queued.
void NetSource::TagsArrived(const FileSource::Tags& tags)
{
    std::string artist, title;
    for (const auto& [key, value] : tags) {
        const std::string name = Lower(key);
        if (name == "artist")
            artist = value;
        if (name == "title")
            title = value;
    }
    if (title.empty())
        return;
    MetadataArrived("StreamTitle='" + (artist.empty() ? title : artist + " - " + title) + "';");
}

// FFmpeg's read callback, run on the decode thread. It waits for unread bytes, the download's end
// or cancel, giving up at readDeadline_ while one is set. It returns up to size bytes, or
// AVERROR_EOF when none are left.
int NetSource::ReadPacket(void* opaque, uint8_t* buffer, int size)
{
    auto* self = static_cast<NetSource*>(opaque);
    std::unique_lock lock(self->bufferMutex_);
    const auto ready = [&] {
        return self->cancel_ || self->downloadEnded_ || self->buffer_.size() > self->bufferRead_;
    };
    if (self->readDeadline_ == kNoDeadline)
        self->bufferChanged_.wait(lock, ready);
    else
        self->bufferChanged_.wait_until(lock, self->readDeadline_, ready);
    const size_t available = self->buffer_.size() - self->bufferRead_;
    if (self->cancel_ || available == 0)
        return AVERROR_EOF;
    const size_t take = std::min(available, static_cast<size_t>(size));
    std::memcpy(buffer, self->buffer_.data() + self->bufferRead_, take);
    self->bufferRead_ += take;
    // The consumed front is erased only when it is over 64 KiB and more than half the buffer, so
    // erasing stays rare. For example, 70000 read of 100000 leaves 30000 bytes starting at 0.
    if (self->bufferRead_ > 65536 && self->bufferRead_ * 2 > self->buffer_.size()) {
        self->buffer_.erase(0, self->bufferRead_);
        self->bufferRead_ = 0;
    }
    self->taken_ += take;
    // Taking bytes frees room, which the download thread may be waiting for.
    self->bufferChanged_.notify_all();
    return static_cast<int>(take);
}

// ---- decoding ---------------------------------------------------------------------------------------------------

bool NetSource::OpenDecoder(Deadline, int& error)
{
    unsigned char* buffer = static_cast<unsigned char*>(av_malloc(kReaderBufferSize));
    if (!buffer)
        return false;
    // Read-only (write flag 0) and with no seek callback; every read goes through ReadPacket with
    // this source as opaque.
    io_ = avio_alloc_context(buffer, kReaderBufferSize, 0, this, &NetSource::ReadPacket, nullptr, nullptr);
    if (!io_) {
        av_free(buffer);
        return false;
    }
    io_->seekable = 0;
    // The content type names the container when it can; an empty name leaves it to the decoder's
    // probing.
    decoder_ = FileSource::OpenReader(io_, FormatOfContentType(HeaderValue("content-type")), error);
    if (!decoder_) {
        // Nothing at all before the time-out is a server that does not send, not a format the engine cannot decode.
        if (downloaded_ == 0)
            error = ErrorFileOpen;
        return false;
    }
    {
        std::lock_guard lock(bufferMutex_);
        readDeadline_ = kNoDeadline; // from now on a silent server stalls the stream instead of ending it
        // Only when the station sent no icy-br does the decoder's bit rate, in bits/s, size the
        // buffer instead, so 192000 gives 24000 bytes/s.
        if (HeaderValue("icy-br").empty() && decoder_->BitRate() > 0) {
            bufferLength_ = std::max<uint64_t>(
                kMinimumBuffer, static_cast<uint64_t>(decoder_->BitRate()) / 8 * settings_.bufferMs / 1000);
            bufferCapacity_ = bufferLength_;
        }
    }
    // An Ogg station names its songs in the stream itself: each new part of the chain brings its own comments.
    TagsArrived(decoder_->CurrentTags());
    // The opening part's tags are taken before the callback is set, so the first title is queued
    // too.
    decoder_->OnTagsChanged([this](const FileSource::Tags& tags) { TagsArrived(tags); });
    decoded_.SetCapacity(kDecodeAheadFrames);
    decoderThread_ = std::thread([this] { Decode(); });
    return true;
}

void NetSource::Decode()
{
    NameThisThread("zs-netdecode");
    std::vector<float> chunk(kDecodeChunkFrames * 2);
    while (!cancel_) {
        {
            std::unique_lock lock(decodedMutex_);
            // Waits until a whole chunk of 2048 frames fits in the ring before decoding it.
            decodedSpace_.wait(lock, [&] { return cancel_ || decoded_.Space() >= kDecodeChunkFrames; });
        }
        if (cancel_)
            break;
        // Waits for the network inside (ReadPacket) until a whole chunk is decoded or the stream has ended.
        const size_t got = decoder_->Read(chunk.data(), kDecodeChunkFrames);
        decoded_.Write(chunk.data(), got);
        // A short read means the decoder reached the end; its last frames are written before the
        // loop ends.
        if (got < kDecodeChunkFrames)
            break;
        AudioReady();
    }
    // Set before the last AudioReady, so the listener can see Finished once the ring is read out.
    decoderEnded_ = true;
    AudioReady();
}

void NetSource::AudioReady()
{
    // The lock keeps OnAudioReady from replacing the callback while it runs.
    std::lock_guard lock(readyMutex_);
    if (ready_)
        ready_();
}

void NetSource::OnAudioReady(std::function<void()> ready)
{
    std::lock_guard lock(readyMutex_);
    ready_ = std::move(ready);
}

size_t NetSource::Read(float* stereo, size_t frames)
{
    // Taking frames frees room in the ring, so the decode thread is woken.
    const size_t got = decoded_.Read(stereo, frames);
    if (got > 0) {
        std::lock_guard lock(decodedMutex_);
        decodedSpace_.notify_one();
    }
    return got;
}

bool NetSource::Finished() const
{
    return decoderEnded_ && decoded_.Available() == 0;
}

// FilePosCurrent gives the bytes handed to the decoder, FilePosDownload the audio bytes received
// and FilePosEnd the buffer length; any other mode gives UINT64_MAX.
uint64_t NetSource::FilePosition(uint32_t mode) const
{
    if (mode == FilePosCurrent)
        return taken_;
    if (mode == FilePosDownload)
        return downloaded_;
    if (mode == FilePosEnd)
        return bufferLength_;
    return UINT64_MAX;
}

const char* NetSource::Tags(uint32_t kind)
{
    if (kind == TagsIcy || kind == TagsHttp)
        return answerTags_.c_str();
    if (kind != TagsMeta)
        return nullptr;
    // The last title changes while the caller reads it: the caller gets a copy of its own thread's, a series of one
    // text like the other tag kinds, valid until the thread asks for a metadata text again.
    thread_local std::string shown;
    std::lock_guard lock(metaMutex_);
    if (lastMeta_.empty())
        return nullptr;
    // With c_str's own NUL the copy ends in two, like the other series.
    shown.assign(lastMeta_).push_back('\0');
    return shown.c_str();
}

// Hands out the oldest title first; false when none is waiting.
bool NetSource::TakeMetadata(std::string& text)
{
    std::lock_guard lock(metaMutex_);
    if (metaPending_.empty())
        return false;
    text = std::move(metaPending_.front());
    metaPending_.pop_front();
    return true;
}

// The bytes held by the last title and by every queued one.
size_t NetSource::MetadataBytesKept()
{
    std::lock_guard lock(metaMutex_);
    size_t bytes = lastMeta_.size();
    for (const std::string& text : metaPending_)
        bytes += text.size();
    return bytes;
}

} // namespace zsound::detail
