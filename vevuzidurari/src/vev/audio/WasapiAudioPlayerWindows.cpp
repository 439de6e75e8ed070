// The WASAPI player on Windows: the COM side of WasapiStream. The enumerator is created in DoInit
// and this object registers for endpoint notifications; the stream opens lazily on the default
// render endpoint (console role). Every failed COM call throws HResultException, which the
// operation that made it catches and logs.
#include "vev/audio/WasapiAudioPlayer.h"

#include <windows.h>

#include <audioclient.h>
#include <mmdeviceapi.h>
#include <mmreg.h>

#include <atomic>
#include <cstring>
#include <exception>

#include "AudioLog.h"
#include "WasapiStream.h"
#include "vev/utils/HResultException.h"

namespace Vev {

namespace {

// KSDATAFORMAT_SUBTYPE_PCM
constexpr GUID kPcmSubFormat = {0x00000001, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
constexpr DWORD kStreamFlags = 0x88000000;       // automatic PCM conversion, default-quality rate conversion
constexpr REFERENCE_TIME kBufferDuration = 2000000;  // 200 ms in units of 100 ns

// Only failure codes throw; success codes other than S_OK pass.
void Check(HRESULT result) {
    if (FAILED(result)) {
        throw HResultException(static_cast<int32_t>(result));
    }
}

// Clears the pointer as it releases, so a repeated call does nothing and the pointer can be filled
// again through its address.
template <typename T>
void ReleaseInterface(T*& p) {
    if (p != nullptr) {
        p->Release();
        p = nullptr;
    }
}

// The COM stream behind WasapiStream, which makes its calls under its own mutex; there is no
// locking here. Padding, Write and Start need a successful Open first. The enumerator is borrowed
// and must outlive this object.
class ComWasapiClient : public WasapiClient {
  public:
    explicit ComWasapiClient(IMMDeviceEnumerator* enumerator) : mEnumerator(enumerator) {}
    ~ComWasapiClient() override { Release(); }

    // Each old interface is released just before its replacement is fetched. When a step throws,
    // the members keep what was obtained so far, and the next Open or Release lets go of it.
    void Open(int32_t channels, int32_t sampleRate) override {
        ReleaseInterface(mDevice);
        Check(mEnumerator->GetDefaultAudioEndpoint(eRender, eConsole, &mDevice));
        ReleaseInterface(mClient);
        Check(mDevice->Activate(__uuidof(IAudioClient), CLSCTX_ALL, nullptr, reinterpret_cast<void**>(&mClient)));
        WAVEFORMATEXTENSIBLE format{};
        format.Format.nChannels = static_cast<WORD>(channels);
        format.Format.nSamplesPerSec = static_cast<DWORD>(sampleRate);
        format.Format.wBitsPerSample = 16;
        // Bytes in one frame over all channels: 12 for six channels, which makes 576000 bytes a
        // second at 48000 Hz.
        format.Format.nBlockAlign = static_cast<WORD>(channels * 2);
        format.Format.nAvgBytesPerSec = format.Format.nBlockAlign * format.Format.nSamplesPerSec;
        if (channels == 6) {
            format.Format.wFormatTag = WAVE_FORMAT_EXTENSIBLE;
            // The number of bytes the extensible format adds after the plain header; the PCM
            // branch adds none.
            format.Format.cbSize = 22;
            format.Samples.wValidBitsPerSample = 16;
            // Six set bits, one speaker position for each of the six interleaved channels.
            format.dwChannelMask = 0x3F;
            format.SubFormat = kPcmSubFormat;
        } else {
            format.Format.wFormatTag = WAVE_FORMAT_PCM;
            format.Format.cbSize = 0;
        }
        Check(mClient->Initialize(AUDCLNT_SHAREMODE_SHARED, kStreamFlags, kBufferDuration, 0, &format.Format, nullptr));
        // The duration passed to Initialize is a request, so the real size is read back;
        // WasapiStream::Play works out the free space from it.
        Check(mClient->GetBufferSize(&mBufferFrames));
        ReleaseInterface(mRender);
        Check(mClient->GetService(__uuidof(IAudioRenderClient), reinterpret_cast<void**>(&mRender)));
        mFrameBytes = static_cast<uint32_t>(channels) * 2;
    }

    uint32_t BufferFrames() override { return mBufferFrames; }

    uint32_t Padding() override {
        UINT32 padding = 0;
        Check(mClient->GetCurrentPadding(&padding));
        return padding;
    }

    // The frames must fit the free space or GetBuffer fails, so Play cuts the count first. data
    // must hold frames * mFrameBytes bytes.
    void Write(const uint8_t* data, uint32_t frames) override {
        BYTE* target = nullptr;
        Check(mRender->GetBuffer(frames, &target));
        std::memcpy(target, data, static_cast<size_t>(frames) * mFrameBytes);
        Check(mRender->ReleaseBuffer(frames, 0));
    }

    void Start() override { Check(mClient->Start()); }

    // Works with nothing open and can be repeated. The result of Stop is ignored so that the
    // interfaces are released in any case.
    void Release() override {
        if (mClient != nullptr) {
            mClient->Stop();
        }
        ReleaseInterface(mRender);
        ReleaseInterface(mClient);
        ReleaseInterface(mDevice);
    }

  private:
    IMMDeviceEnumerator* mEnumerator;  // the player's
    IMMDevice* mDevice = nullptr;
    IAudioClient* mClient = nullptr;
    IAudioRenderClient* mRender = nullptr;
    UINT32 mBufferFrames = 0;
    uint32_t mFrameBytes = 4;
};

}  // namespace

// The notification client. Its reference count is kept but never frees it: the player owns it.
struct WasapiAudioPlayer::Platform : public IMMNotificationClient {
    // Null until DoInit has succeeded, and so also the mark by which DoInit and the destructor
    // tell whether there is a registration.
    IMMDeviceEnumerator* enumerator = nullptr;
    std::unique_ptr<WasapiStream> stream;
    std::atomic<ULONG> references{1};

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        if (riid == __uuidof(IUnknown) || riid == __uuidof(IMMNotificationClient)) {
            *object = static_cast<IMMNotificationClient*>(this);
            // COM expects a returned interface to carry its own reference, which the receiver
            // gives back with Release.
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    ULONG STDMETHODCALLTYPE Release() override { return --references; }

    HRESULT STDMETHODCALLTYPE OnDeviceStateChanged(LPCWSTR, DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnDeviceAdded(LPCWSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnDeviceRemoved(LPCWSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnDefaultDeviceChanged(EDataFlow flow, ERole role, LPCWSTR) override {
        // DoInit registers for notifications before it makes the stream, so there may be none yet.
        if (stream != nullptr) {
            stream->OnDefaultDeviceChanged(static_cast<int32_t>(flow), static_cast<int32_t>(role));
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnPropertyValueChanged(LPCWSTR, const PROPERTYKEY) override { return S_OK; }
};

WasapiAudioPlayer::WasapiAudioPlayer(AudioSettings settings)
    : AudioPlayer(settings), mPlatform(std::make_unique<Platform>()) {}

// The order matters: notifications end before the stream they use is destroyed, and the enumerator
// goes last because the stream's client still holds a plain pointer to it.
WasapiAudioPlayer::~WasapiAudioPlayer() {
    DoClose();
    if (mPlatform->enumerator != nullptr) {
        mPlatform->enumerator->UnregisterEndpointNotificationCallback(mPlatform.get());
    }
    mPlatform->stream.reset();
    ReleaseInterface(mPlatform->enumerator);
}

// Success means that the enumerator and the registration exist, not that a device opened; that
// first shows in Buffered or DoPlay. A repeated call returns at once, so a channel change keeps
// both. COM must already be initialised, or CoCreateInstance fails.
bool WasapiAudioPlayer::DoInit() {
    if (mPlatform->enumerator != nullptr) {
        return true;
    }
    try {
        IMMDeviceEnumerator* enumerator = nullptr;
        Check(CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL, __uuidof(IMMDeviceEnumerator),
                               reinterpret_cast<void**>(&enumerator)));
        const HRESULT registered = enumerator->RegisterEndpointNotificationCallback(mPlatform.get());
        if (FAILED(registered)) {
            // Nothing else owns the local pointer yet, so it is released before Check throws.
            enumerator->Release();
            Check(registered);
        }
        mPlatform->stream = std::make_unique<WasapiStream>(std::make_unique<ComWasapiClient>(enumerator));
        // Stored last, so a failed attempt leaves it null and the next DoInit tries again.
        mPlatform->enumerator = enumerator;
        return true;
    } catch (const std::exception& e) {
        VEV_AUDIO_LOG(spdlog::level::err, "WasapiAudioPlayer::DoInit failed: {}", e.what());
        return false;
    }
}

int32_t WasapiAudioPlayer::Buffered() {
    if (mPlatform->stream == nullptr) {
        return GetDesiredBuffered();
    }
    // The channel count and rate go along with each call because the stream may have to be opened
    // in it.
    return mPlatform->stream->Buffered(GetNumOutputChannels(), GetSampleRate(), GetDesiredBuffered());
}

void WasapiAudioPlayer::DoPlay(const uint8_t* buffer, size_t length) {
    if (mPlatform->stream != nullptr) {
        mPlatform->stream->Play(buffer, length, GetNumOutputChannels(), GetSampleRate());
    }
}

// Gives up the device but keeps the enumerator and the registration, so the next Buffered or
// DoPlay can open the stream again.
void WasapiAudioPlayer::DoClose() {
    if (mPlatform->stream != nullptr) {
        mPlatform->stream->Close();
    }
}

}  // namespace Vev
