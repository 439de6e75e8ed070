#pragma once

// The WASAPI player's stream logic, apart from COM so that it runs (and is tested) everywhere:
// lazy opening on the default render device, the 1500-frame start, cutting a buffer to the free
// space, and reopening after the default device changed. Every operation holds one mutex, which
// the device-change notification (a system thread) takes too.
//
// Needs from its client: opening a shared-mode stream on the current default render endpoint
// (console role), its buffer size, padding, buffer writes, start and stop, and releasing it all.
// A client reports a failed call by throwing HResultException.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

namespace Vev {

class WasapiClient {
  public:
    virtual ~WasapiClient() = default;
    // Releases what an earlier Open held, then opens a stream on the current default render
    // device: shared mode, automatic PCM and default-quality rate conversion, 200 ms, 16-bit PCM
    // at this rate and channel count (six channels: mask 0x3F).
    virtual void Open(int32_t channels, int32_t sampleRate) = 0;
    virtual uint32_t BufferFrames() = 0;
    virtual uint32_t Padding() = 0;
    // Gets a render buffer of frames frames, copies them in and releases it with no flags.
    virtual void Write(const uint8_t* data, uint32_t frames) = 0;
    virtual void Start() = 0;
    // Stops the stream if one is open and releases the render client, the client and the device.
    virtual void Release() = 0;
};

// Data-flow and role values of the device-change notification (as the system numbers them).
constexpr int32_t kWasapiRenderFlow = 0;
constexpr int32_t kWasapiConsoleRole = 0;

class WasapiStream {
  public:
    explicit WasapiStream(std::unique_ptr<WasapiClient> client);

    // Frames not yet played; desired when no stream can be opened or a call fails.
    int32_t Buffered(int32_t channels, int32_t sampleRate, int32_t desired);
    // Queues what fits of length bytes; the rest is dropped.
    void Play(const uint8_t* buffer, size_t length, int32_t channels, int32_t sampleRate);
    void Close();
    // For the render flow and the console role only: the next Buffered or Play opens a stream on
    // the new default device.
    void OnDefaultDeviceChanged(int32_t flow, int32_t role);

    bool IsReady();
    bool IsStarted();

    static constexpr uint32_t kStartFrames = 1500;

  private:
    bool SetupStream(int32_t channels, int32_t sampleRate);  // mutex held

    std::mutex mMutex;
    std::unique_ptr<WasapiClient> mClient;
    uint32_t mBufferFrames = 0;
    int32_t mChannels = 2;
    bool mReady = false;
    bool mStarted = false;
};

}  // namespace Vev
