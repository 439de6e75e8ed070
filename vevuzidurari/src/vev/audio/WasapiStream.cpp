/*
 * Runs an output stream that opens on demand: Buffered and Play call SetupStream whenever mReady
 * is false, as it is before first use, after Close and after a change of default device.
 * Exceptions from the client are logged here, and the caller sees just a fallback value or a
 * dropped buffer.
 */
#include "WasapiStream.h"

#include <algorithm>
#include <exception>

#include "AudioLog.h"

namespace Vev {

WasapiStream::WasapiStream(std::unique_ptr<WasapiClient> client) : mClient(std::move(client)) {}

bool WasapiStream::SetupStream(int32_t channels, int32_t sampleRate) {
    try {
        mChannels = channels;
        mClient->Open(channels, sampleRate);
        mBufferFrames = mClient->BufferFrames();
        // Reached only when both client calls succeeded; after a failure the next Buffered or Play
        // tries again. A new stream is stopped, so mStarted goes back to false with it.
        mReady = true;
        mStarted = false;
        return true;
    } catch (const std::exception& e) {
        VEV_AUDIO_LOG(spdlog::level::err, "WasapiAudioPlayer::SetupStream failed: {}", e.what());
        return false;
    }
}

int32_t WasapiStream::Buffered(int32_t channels, int32_t sampleRate, int32_t desired) {
    std::lock_guard<std::mutex> lock(mMutex);
    if (!mReady && !SetupStream(channels, sampleRate)) {
        return desired;
    }
    try {
        return static_cast<int32_t>(mClient->Padding());
    } catch (const std::exception& e) {
        VEV_AUDIO_LOG(spdlog::level::err, "WasapiAudioPlayer::Buffered failed: {}", e.what());
        return desired;
    }
}

void WasapiStream::Play(const uint8_t* buffer, size_t length, int32_t channels, int32_t sampleRate) {
    std::lock_guard<std::mutex> lock(mMutex);
    if (!mReady && !SetupStream(channels, sampleRate)) {
        return;
    }
    try {
        // Uses the channel count the stream was opened with: 4096 bytes are 1024 stereo frames.
        const uint32_t frames = static_cast<uint32_t>(length / (static_cast<size_t>(mChannels) * 2));
        const uint32_t padding = mClient->Padding();
        uint32_t written = 0;
        if (padding < mBufferFrames) {
            written = std::min(mBufferFrames - padding, frames);
            mClient->Write(buffer, written);
        }
        // With buffers of 1024 frames and room for them, the first leaves 1024 queued and the
        // stream stays stopped; the second makes 2048 and starts it.
        if (!mStarted && written + padding > kStartFrames) {
            mClient->Start();
            mStarted = true;
        }
    } catch (const std::exception& e) {
        VEV_AUDIO_LOG(spdlog::level::err, "WasapiAudioPlayer::DoPlay failed: {}", e.what());
    }
}

void WasapiStream::Close() {
    std::lock_guard<std::mutex> lock(mMutex);
    try {
        mClient->Release();
    } catch (const std::exception& e) {
        VEV_AUDIO_LOG(spdlog::level::err, "WasapiAudioPlayer::DoClose failed: {}", e.what());
    }
    // Cleared even when Release throws, so the next use opens a fresh stream.
    mReady = false;
    mStarted = false;
}

void WasapiStream::OnDefaultDeviceChanged(int32_t flow, int32_t role) {
    if (flow != kWasapiRenderFlow || role != kWasapiConsoleRole) {
        return;
    }
    std::lock_guard<std::mutex> lock(mMutex);
    mReady = false;
}

bool WasapiStream::IsReady() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mReady;
}

bool WasapiStream::IsStarted() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mStarted;
}

}  // namespace Vev
