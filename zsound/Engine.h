#pragma once

#include "zsound/Internal.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "zsound/Device.h"
#include "zsound/Effect.h"
#include "zsound/Feeder.h"
#include "zsound/Stream.h"
#include "zsound/zsoundTesting.h"

namespace zsound::detail {

// The engine's one instance: handles, open devices, settings and the recording side. Its lock is held only to
// look up or change the tables, never while mixing, decoding or calling the program.
class UserSource;

// Puts a new stream on the calling thread's device (decode-only streams need none) and hands back its handle;
// 0 with ErrorInit when there is no device.
Handle RegisterStream(std::unique_ptr<StreamSource> source, uint32_t flags, UserSource* user);

class Engine {
public:
    static Engine& Instance();
    ~Engine();

    // Never 0; after four billion objects the counter would wrap, and 0 stays "none".
    Handle NextHandle()
    {
        Handle handle = nextHandle_++;
        return handle != 0 ? handle : nextHandle_++;
    }

    // Settings.
    std::atomic<uint32_t> periodMs{10};
    std::atomic<uint32_t> bufferMs{1000};
    std::atomic<bool> testMode{false};
    std::atomic<uint32_t> mixOnPlay{0}; // test mode: frames mixed at once when a stream starts
    void SetText(uint32_t option, const std::string& value);
    std::string Text(uint32_t option);

    // Output devices.
    std::vector<DeviceInfo> OutputDeviceList();
    bool InitDevice(int index, uint32_t rate, int& error);
    std::shared_ptr<Device> OpenDevice(int index); // nullptr when not initialised
    bool FreeDevice(int index);
    int CurrentDevice(); // the calling thread's device, else the last one initialised; -1 none
    void SetCurrentDevice(int index);

    // Streams and the objects set on them.
    enum class Kind {
        Sync,
        Dsp,
        Fx
    };
    void AddStream(const std::shared_ptr<Stream>& stream);
    std::shared_ptr<Stream> FindStream(Handle handle);
    bool FreeStream(Handle handle);
    void AddObject(Handle object, Handle stream, Kind kind, std::shared_ptr<Effect> effect = nullptr);
    bool RemoveObject(Handle object, Handle stream, Kind kind);
    bool ObjectAlive(Handle object, Kind kind);
    std::shared_ptr<Effect> FindEffect(Handle fx, Handle* stream);
    void Deliver(const SyncEvent& event);

    // Opens under way that may wait on the network, by the device they are for (-1: decode-only): freeing the
    // device sets their flag, so they end at once instead of at their time-out. The flag is the caller's own when it
    // gives one (the caller may give the open up by it too), else a new one. Any thread.
    std::shared_ptr<std::atomic<bool>> BeginOpen(int device, std::shared_ptr<std::atomic<bool>> flag = nullptr);

    // The thread that keeps the rings of playing streams filled.
    Feeder& StreamFeeder() { return feeder_; }

    // Recording.
    std::shared_ptr<RecordBackend> Recorder();
    void SetRecorder(std::shared_ptr<RecordBackend> backend);
    std::vector<std::string> RecordDeviceNames();
    bool RecordInit(int device, int& error);
    bool RecordSetDevice(int device);
    int RecordDevice();
    const char* RecordInputName(int input);
    bool RecordFree();

private:
    Engine() = default;
    void FreeStreamsOf(int device);

    std::atomic<Handle> nextHandle_{1};
    std::mutex mutex_;
    std::string agent_, proxy_;
    std::vector<DeviceInfo> outputList_;
    std::map<int, std::shared_ptr<Device>> devices_;
    int lastInitialised_ = -1;
    std::unordered_map<Handle, std::shared_ptr<Stream>> streams_;
    struct Object {
        Handle stream = 0;
        Kind kind = Kind::Sync;
        std::shared_ptr<Effect> effect;
    };
    std::unordered_map<Handle, Object> objects_;
    std::vector<std::pair<int, std::weak_ptr<std::atomic<bool>>>> opens_;
    void CancelOpens(int device); // every device when -2

    std::shared_ptr<RecordBackend> recorder_;
    std::map<int, std::vector<RecordInputLine>> recordInputs_; // of initialised recording devices
    int recordDevice_ = -1;

    // Last, so it goes first at the end (after the destructor has closed the devices): no callback of a device
    // can reach it once it is gone.
    Feeder feeder_;
};

} // namespace zsound::detail
