// Output taps of the public interface.
#include "zsound/Engine.h"
#include "zsound/LastError.h"
#include "zsound/zsound.h"

namespace zsound {

bool ChannelSetOutputTap(Handle handle, StreamTapProc proc, void* user)
{
    // Handle 0 is never looked up and reads as invalid.
    auto stream = handle == 0 ? nullptr : detail::Engine::Instance().FindStream(handle);
    if (!stream)
        return detail::Fail(ErrorHandle, false);
    // Decode-only streams are never put on a device, so a tap on them is refused.
    if (stream->IsDecodeOnly())
        return detail::Fail(ErrorDecode, false);
    stream->SetOutputTap(proc, user);
    return detail::Succeed(true);
}

} // namespace zsound
