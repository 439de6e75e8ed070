// The stream slots of speech voices: each a decoder context that fetches a speech sample (from
// the cartridge, or by copying a sample held in memory) and decodes it ahead, and the per-update
// hand-over of decoded samples to the synthesis.
#include <algorithm>
#include <cstring>

#include "kernel/game_os.h"
#include "host/runtime/cart_rom.h"
#include "sound/driver.h"
#include "sound/speech.h"

namespace {

// Streams held in memory: a decoder address names its stream by its top four bits (slot + 1,
// so that a stream in slot 0 has a non-zero address) and the byte within it by the rest.
struct MemoryStream {
    // Borrowed from the sample, not copied: the memory must stay in place while the stream is
    // being fetched.
    const uint8_t* base;
    uint32_t size;
};
MemoryStream g_memory[kSpeechSlots];

// The slot a starting voice takes when all are in use. It moves on at each start, even when a free
// slot was found.
int32_t g_round_robin;

OSMesg M(uintptr_t v) {
    return reinterpret_cast<OSMesg>(v);
}

void StartSlot(int32_t index, const SampleRecord* sample) {
    SpeechSlot& slot = gSoundEngine.speech[index];
    if (sample->Medium() != kMediumRam) {
        Speech_Init(slot.context, uint32_t(sample->address), SpeechVoice_ReadCartridge);
    } else {
        g_memory[index] = {reinterpret_cast<const uint8_t*>(sample->address), sample->Size()};
        Speech_Init(slot.context, uint32_t(index + 1) << 28, SpeechVoice_ReadMemory);
    }
    // The first step asks for a chunk and the other three decode up to two frames each, so at most
    // 960 samples are ready. That is short of the 2240 at which Speech_Step marks a stream ready,
    // so the state is set directly below; without that Speech_Start would do nothing yet.
    for (int i = 0; i < 4; i++) {
        Speech_Step(slot.context);
    }
    slot.state = 2;
    slot.context->state = 2;
}

} // namespace

void SpeechVoice_Init(int32_t count) {
    SoundEngineState& s = gSoundEngine;
    s.speech_count = std::min(count, kSpeechSlots);
    // The copy buffer takes the largest request of an update: a chunk at twice the rate, and the
    // 16 samples the synthesis loads beyond it.
    const int32_t capacity = 2 * std::max<int32_t>(s.max_ai_length, 160) + 2 + 16;
    for (int32_t i = 0; i < kSpeechSlots; i++) {
        SpeechSlot& slot = s.speech[i];
        slot = SpeechSlot{};
        if (i < s.speech_count) {
            slot.context = static_cast<SpeechStream*>(AudioPool_AllocZeroed(&s.misc_pool, sizeof(SpeechStream)));
            slot.copy = static_cast<int16_t*>(AudioPool_AllocZeroed(&s.misc_pool, uint32_t(capacity) * 2));
            // A failed allocation leaves capacity 0, so a read that wraps copies nothing and
            // returns null, which means silence.
            slot.copy_capacity = slot.copy != nullptr ? capacity : 0;
            slot.ring = slot.context != nullptr ? slot.context->output : nullptr;
        }
    }
    // A smaller count than before could leave the index past the last slot.
    if (g_round_robin >= std::max<int32_t>(s.speech_count, 1)) {
        g_round_robin = 0;
    }
}

void SpeechVoice_StepAll() {
    SoundEngineState& s = gSoundEngine;
    for (int32_t i = 0; i < s.speech_count; i++) {
        SpeechSlot& slot = s.speech[i];
        if (slot.context == nullptr || !slot.in_use) {
            continue;
        }
        for (int k = 0; k < 3; k++) {
            // Stops early once more than 1280 samples, half the ring, are waiting. A slot in state
            // 2 has not begun to play and gets all three steps.
            if (slot.context->samples_decoded - slot.context->samples_taken > 1280 && slot.state != 2) {
                break;
            }
            Speech_Step(slot.context);
        }
    }
}

// A starting voice is silent for two updates: the initialising call fills a slot and the next
// starts playback. After that it gets a pointer to samples already counted as taken, so they must
// be used before further decoding reuses that part of the ring.
int16_t* SpeechVoice_GetSamples(const SampleRecord* sample, int32_t n, int32_t initialising, int32_t voice) {
    SoundEngineState& s = gSoundEngine;
    if (s.speech[0].context == nullptr || s.speech_count == 0) {
        return nullptr;
    }
    if (initialising != 0) {
        int32_t chosen = -1;
        for (int32_t i = 0; i < s.speech_count; i++) {
            if (s.speech[i].voice == voice || !s.speech[i].in_use) {
                chosen = i;
                break;
            }
        }
        if (chosen == -1) {
            chosen = g_round_robin;
        }
        g_round_robin = (g_round_robin + 1) % s.speech_count;
        SpeechSlot& slot = s.speech[chosen];
        slot.in_use = 1;
        slot.state = 1;
        slot.voice = voice;
        StartSlot(chosen, sample);
        return nullptr;
    }
    int32_t index = -1;
    for (int32_t i = 0; i < s.speech_count; i++) {
        if (s.speech[i].in_use && s.speech[i].voice == voice) {
            index = i;
            break;
        }
    }
    if (index == -1) {
        return nullptr;
    }
    SpeechSlot& slot = s.speech[index];
    switch (slot.state) {
        case 1: StartSlot(index, sample); return nullptr;
        case 2:
            if (slot.context->state == 2) {
                Speech_Start(slot.context);
                slot.state = 3;
            }
            return nullptr;
        case 3: {
            // Read first, since Speech_Take moves samples_taken on.
            const uint32_t taken = slot.context->samples_taken;
            const uint32_t granted = Speech_Take(slot.context, uint32_t(n));
            const uint32_t at = taken % kSpeechRing;
            int16_t* result;
            // A block inside the ring is returned in place; one that reaches the end is copied out
            // in one piece. With 2500 taken and 160 granted, 60 come from the end and 100 from the
            // start.
            if (at + granted < uint32_t(kSpeechRing)) {
                result = slot.ring + at;
            } else {
                const uint32_t copied = std::min<uint32_t>(granted, uint32_t(slot.copy_capacity));
                for (uint32_t k = 0; k < copied; k++) {
                    slot.copy[k] = slot.ring[(taken + k) % kSpeechRing];
                }
                result = slot.copy;
            }
            // A short grant ends the voice and frees the slot. If the last block is exactly n
            // samples, the slot lasts one more call, where Speech_Take grants 0.
            if (granted != uint32_t(n)) {
                slot.state = 0;
                Speech_Stop(slot.context);
                slot.in_use = 0;
            }
            return result;
        }
        default: return nullptr;
    }
}

void SpeechVoice_ReadCartridge(uint32_t address, uint8_t* destination, uint32_t length, OSMesgQueue* queue) {
    // A stream that runs past the image reads zeros from there on.
    std::memset(destination, 0, length);
    const size_t image = cart_rom_size();
    const uint32_t available = address < image ? uint32_t(std::min<size_t>(length, image - address)) : 0;
    if (available != 0) {
        // Whole 16-byte blocks go through the DMA call and the remainder through a plain copy:
        // 1000 bytes are 992 and 8.
        SoundData_DmaSync(address, destination, available & ~15u, kMediumCart);
        if ((available & 15) != 0) {
            cart_rom_copy(address + (available & ~15u), destination + (available & ~15u), available & 15);
        }
    }
    // Sent even when nothing was read; otherwise fetch_pending would stay set and the stream would
    // not fetch again.
    Os_SendMesg(queue, M(1), OS_MESG_NOBLOCK);
}

void SpeechVoice_ReadMemory(uint32_t address, uint8_t* destination, uint32_t length, OSMesgQueue* queue) {
    std::memset(destination, 0, length);
    // 0x20000400 is slot 1, offset 1024. Top bits of zero wrap the index to a huge value, which
    // the range test below rejects.
    const uint32_t index = (address >> 28) - 1;
    const uint32_t offset = address & 0x0FFFFFFFu;
    if (index < uint32_t(kSpeechSlots) && g_memory[index].base != nullptr && offset < g_memory[index].size) {
        std::memcpy(destination, g_memory[index].base + offset, std::min(length, g_memory[index].size - offset));
    }
    Os_SendMesg(queue, M(1), OS_MESG_NOBLOCK);
}

void sound_speech_reset_for_tests() {
    g_round_robin = 0;
    for (MemoryStream& m : g_memory) {
        m = {};
    }
}
