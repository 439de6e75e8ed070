// The console's audio interface against the console clock, and host playback of every handed-over
// buffer through an audio stream. The interface drains at exactly the console's rate measured in
// retraces, whatever the host does; the stream's playback speed is steered by at most 3 percent so
// the host's queue stays near its target latency, and it re-buffers when the queue runs dry or grows
// too long. One mutex guards everything, including every stream call.
//
// Switches: PORT_SOUND (0/1; unset, the host plays sound only at speed 1), PORT_AUDIO (the game's
// sound code, port_audio_enabled in rt_env.h), PORT_AUDIO_DUMP=<file> (every buffer the game hands
// over, and <file>.frames), PORT_TRACE_AUDIO_OUT (the output's steering). The tests (label runtime)
// steer a fake AiStream and play through the real one, ai_sdl_stream.cpp, on SDL's dummy driver.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// The audio-stream calls the host output makes; the SDL one is ai_sdl_stream(), tests use fakes.
class AiStream {
public:
    virtual ~AiStream() = default;
    // Starts the audio subsystem unless it runs; false with the error text.
    virtual bool InitSubsystem(std::string& error) = 0;
    // Opens a stream on the default playback device: signed 16-bit little-endian stereo at rate,
    // device paused. Destroys any earlier stream.
    virtual bool Open(int rate, std::string& error) = 0;
    virtual void Destroy() = 0;
    virtual int Queued() = 0;
    virtual int Available() = 0;
    virtual void PauseDevice() = 0;
    virtual void ResumeDevice() = 0;
    virtual void Clear() = 0;
    virtual void SetFrequencyRatio(float ratio) = 0;
    virtual void SetGain(float gain) = 0;
    virtual void Put(const void* data, int length) = 0;
    virtual uint64_t NowNs() = 0;
    virtual uint64_t NowMs() = 0;
};
std::unique_ptr<AiStream> ai_sdl_stream();

// What the output asks of the sound settings (the engine set-up installs them).
struct AiHooks {
    double (*queue_target)(double seconds) = nullptr;  // identity when null
    float (*output_gain)(bool gameBoy) = nullptr;       // 1 when null
};
void ai_set_hooks(const AiHooks& hooks);

// The game's calls.
int32_t ai_set_frequency(uint32_t frequency);
int32_t ai_set_next_buffer(const void* samples, uint32_t length);
uint32_t ai_get_length();
uint32_t ai_get_status();

// Host output state, for tests and traces.
struct AiOutputState {
    bool stream = false;
    int streamRate = 0;
    bool started = false;
    double queueTarget = 0;
    double level = 0;
    double integral = 0;
    double ratio = 1;
    uint64_t total = 0;
    int rate = 0;
    uint32_t remaining = 0;
    uint32_t next = 0;
    double carry = 0;
};
AiOutputState ai_output_state();

// Tests: a fresh interface using the given stream (null: the SDL one), switches read again.
void ai_reset_for_tests(std::unique_ptr<AiStream> stream);
