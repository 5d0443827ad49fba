#include "zsound/Diagnostics.h"

#include <atomic>
#include <mutex>

extern "C" {
#include <libavutil/log.h>
}

#include "zsound/zsound.h"

namespace zsound::detail {

namespace {

std::atomic<DiagnosticProc> receiver{nullptr};

// FFmpeg writes a line in pieces and repeats itself on a damaged file: one line at a time, each once in a row.
void FfmpegLine(void* object, int level, const char* format, va_list arguments)
{
    if (level > AV_LOG_WARNING || !receiver.load())
        return;
    static std::mutex mutex;
    static std::string last;
    static int prefix = 1;
    char line[1024];
    std::lock_guard lock(mutex);
    av_log_format_line2(object, level, format, arguments, line, sizeof(line), &prefix);
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    if (text.empty() || text == last)
        return;
    last = text;
    Diagnose("FFmpeg: " + text);
}

} // namespace

void Diagnose(const std::string& text)
{
    if (const DiagnosticProc proc = receiver.load())
        proc(text.c_str());
}

void RouteFfmpegLog()
{
    static std::once_flag once;
    std::call_once(once, [] {
        av_log_set_level(AV_LOG_WARNING);
        av_log_set_callback(&FfmpegLine);
    });
}

} // namespace zsound::detail

namespace zsound {

void SetDiagnosticProc(DiagnosticProc proc)
{
    detail::receiver = proc;
    detail::RouteFfmpegLog();
}

} // namespace zsound
