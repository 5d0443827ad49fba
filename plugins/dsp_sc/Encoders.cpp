#include "plugins/dsp_sc/Encoders.h"

#include <lame/lame.h>
#include <vorbis/vorbisenc.h>

#include <random>

namespace {

class Mp3Encoder : public StreamEncoder {
public:
    ~Mp3Encoder() override
    {
        if (lame_)
            lame_close(lame_);
    }

    bool Open(int rate, int bitRate, const std::string&) override
    {
        lame_ = lame_init();
        if (!lame_)
            return false;
        lame_set_in_samplerate(lame_, rate);
        lame_set_out_samplerate(lame_, rate);
        lame_set_num_channels(lame_, 2);
        lame_set_brate(lame_, bitRate);
        lame_set_mode(lame_, JOINT_STEREO);
        // Quality 5 is LAME's own default: good sound at a fraction of the slower settings' CPU.
        lame_set_quality(lame_, 5);
        return lame_init_params(lame_) >= 0;
    }

    bool Encode(const float* stereo, int frames, std::vector<unsigned char>& out) override
    {
        const std::size_t at = out.size();
        out.resize(at + static_cast<std::size_t>(frames) * 5 / 4 + 7200);
        const int written = lame_encode_buffer_interleaved_ieee_float(lame_, stereo, frames, out.data() + at,
                                                                      static_cast<int>(out.size() - at));
        out.resize(at + static_cast<std::size_t>(std::max(written, 0)));
        return written >= 0;
    }

    // MP3 titles travel as the server's metadata.
    bool TitleInStream(const std::string&, std::vector<unsigned char>&) override { return false; }

private:
    lame_global_flags* lame_ = nullptr;
};

// Ogg Vorbis: a new song title starts a new logical stream whose comment header carries it, as players expect of
// a chained Ogg stream.
class OggVorbisEncoder : public StreamEncoder {
public:
    ~OggVorbisEncoder() override { Clear(); }

    bool Open(int rate, int bitRate, const std::string& title) override
    {
        rate_ = rate;
        bitRate_ = bitRate;
        std::vector<unsigned char> headers;
        if (!Begin(title, headers))
            return false;
        pendingHeaders_ = std::move(headers);
        return true;
    }

    bool Encode(const float* stereo, int frames, std::vector<unsigned char>& out) override
    {
        TakePendingHeaders(out);
        float** buffer = vorbis_analysis_buffer(&dsp_, frames);
        for (int i = 0; i < frames; ++i) {
            buffer[0][i] = stereo[i * 2];
            buffer[1][i] = stereo[i * 2 + 1];
        }
        vorbis_analysis_wrote(&dsp_, frames);
        Drain(out, false);
        return true;
    }

    bool TitleInStream(const std::string& title, std::vector<unsigned char>& out) override
    {
        TakePendingHeaders(out);
        vorbis_analysis_wrote(&dsp_, 0);
        Drain(out, true);
        Clear();
        return Begin(title, out);
    }

private:
    bool Begin(const std::string& title, std::vector<unsigned char>& out)
    {
        vorbis_info_init(&info_);
        if (vorbis_encode_init(&info_, 2, rate_, -1, bitRate_ * 1000, -1) != 0) {
            vorbis_info_clear(&info_);
            return false;
        }
        vorbis_comment_init(&comment_);
        vorbis_comment_add_tag(&comment_, "ENCODER", "Zelmar");
        if (!title.empty())
            vorbis_comment_add_tag(&comment_, "TITLE", title.c_str());
        vorbis_analysis_init(&dsp_, &info_);
        vorbis_block_init(&dsp_, &block_);
        ogg_stream_init(&ogg_, static_cast<int>(serials_()));
        pageEnd_ = 0;
        open_ = true;
        ogg_packet header, commentHeader, codeHeader;
        vorbis_analysis_headerout(&dsp_, &comment_, &header, &commentHeader, &codeHeader);
        ogg_stream_packetin(&ogg_, &header);
        ogg_stream_packetin(&ogg_, &commentHeader);
        ogg_stream_packetin(&ogg_, &codeHeader);
        ogg_page page;
        while (ogg_stream_flush(&ogg_, &page) != 0)
            Append(page, out);
        return true;
    }

    void Drain(std::vector<unsigned char>& out, bool finish)
    {
        while (vorbis_analysis_blockout(&dsp_, &block_) == 1) {
            vorbis_analysis(&block_, nullptr);
            vorbis_bitrate_addblock(&block_);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp_, &packet) == 1) {
                ogg_stream_packetin(&ogg_, &packet);
                // libogg lets a page out only once it holds about 4 KiB or 255 packets, which quiet passages take
                // seconds to fill and silence six: the listeners would hear the stream in bursts that long, and a
                // server with a shorter source time-out would drop the mount. A page goes out as soon as it holds a
                // quarter of a second of sound, at a cost of about a hundred bytes of page headers a second.
                const bool due = packet.granulepos - pageEnd_ >= rate_ / PagesPerSecond;
                ogg_page page;
                while ((due ? ogg_stream_flush(&ogg_, &page) : ogg_stream_pageout(&ogg_, &page)) != 0)
                    Append(page, out);
            }
        }
        if (!finish)
            return;
        ogg_page page;
        while (ogg_stream_flush(&ogg_, &page) != 0)
            Append(page, out);
    }

    void TakePendingHeaders(std::vector<unsigned char>& out)
    {
        out.insert(out.end(), pendingHeaders_.begin(), pendingHeaders_.end());
        pendingHeaders_.clear();
    }

    void Append(ogg_page& page, std::vector<unsigned char>& out)
    {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
        // A page that ends no packet has no position of its own.
        if (ogg_page_granulepos(&page) >= 0)
            pageEnd_ = ogg_page_granulepos(&page);
    }

    void Clear()
    {
        if (!open_)
            return;
        ogg_stream_clear(&ogg_);
        vorbis_block_clear(&block_);
        vorbis_dsp_clear(&dsp_);
        vorbis_comment_clear(&comment_);
        vorbis_info_clear(&info_);
        open_ = false;
    }

    static constexpr int PagesPerSecond = 4;

    int rate_ = 44100;
    int bitRate_ = 128;
    ogg_int64_t pageEnd_ = 0; // the position of the sound the pages let out so far end at
    bool open_ = false;
    std::vector<unsigned char> pendingHeaders_;
    vorbis_info info_{};
    vorbis_comment comment_{};
    vorbis_dsp_state dsp_{};
    vorbis_block block_{};
    ogg_stream_state ogg_{};
    std::minstd_rand serials_{std::random_device{}()};
};

} // namespace

std::unique_ptr<StreamEncoder> MakeMp3Encoder()
{
    return std::make_unique<Mp3Encoder>();
}

std::unique_ptr<StreamEncoder> MakeOggVorbisEncoder()
{
    return std::make_unique<OggVorbisEncoder>();
}
