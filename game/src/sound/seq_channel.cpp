// Sequence channels and layers: their records' life, the channel and layer command sets, the
// note commands and how a note becomes a voice request, and how channel volume, frequency and
// pan reach the layers.
//
// Sections: records (init, start, disable, layer pool); channel commands; notes (reading,
// preparing, starting); layer commands and the layer tick; propagation.
#include <cstring>

#include "game_link.h"
#include "sound/driver.h"
#include "sound/engine.h"

namespace {

// Bytes of an EffectChannelState that commands 0xA0-0xA3 may address.
constexpr int32_t kEffectChannelStateBytes = 12;

// Layer slot of commands 0x70-0x9F: the low three bits, where 6 and 7 mean slot 0.
int32_t LayerSlot(int32_t op) {
    // Channels have six layer slots, 0 to 5, while three bits can say 7: command 0x8D means slot
    // 5, and 0x7E gives 6 and so slot 0.
    const int32_t n = op & 7;
    return n >= 6 ? 0 : n;
}

// Squared curve that reaches 1.0 at 127, since 16129 is 127 times 127; velocity 64 gives about
// 0.25.
float Velocity(uint32_t v) {
    return float(v * v) / 16129.0f;
}

void CopyVibratoDefaults(VibratoSettings& v) {
    v = VibratoSettings{0x800, 0, 0x800, 0, 0, 0, 0};
}

} // namespace

// ---- Records ----

bool Seq_ChannelIsReal(const SequenceChannel* channel) {
    // A player's channel slot can hold the shared inert record in place of a real channel. Test
    // with this before starting or changing a channel found through a player.
    return channel != nullptr && channel != &gSoundEngine.inert_channel;
}

// Builds the stack of free layers. The on_free_list mark must agree with the stack, because
// Seq_FreeLayer relies on it to push a record only once.
void Seq_InitLayerFreeList() {
    SoundEngineState& s = gSoundEngine;
    for (int32_t i = 0; i < 64; i++) {
        SequenceLayer* l = &s.layers[i];
        std::memset(l, 0, sizeof *l);
        l->on_free_list = 1;
        s.layer_free[i] = l;
    }
    s.layer_free_count = 64;
}

void Seq_InitChannel(SequenceChannel* c) {
    c->transposition = 0;
    c->stereo_mode = 0;
    c->script.depth = 0;
    c->script.outside = 0;
    c->surround_effect = 255;
    c->instrument = nullptr;
    c->instrument_id = 0;
    c->reverb_volume = 0;
    c->note_priority = 3;
    c->release_priority = 1;
    c->envelope = EnvelopeSettings{0xF0, 0, gAudioDefaultEnvelope};
    CopyVibratoDefaults(c->vibrato);
    c->filter = nullptr;
    c->reverb_index = 0;
    c->codebook = 0;
    c->pan = 64;
    c->pan_weight = 128;
    c->volume_scale = 1.0f;
    c->volume = 1.0f;
    c->frequency_scale = 1.0f;
    c->velocity_spread = 0;
    c->gate_spread = 0;
    c->gain = 0;
    // Filling with 0xFF sets every port to -1, the value that also marks a consumed port or a
    // pending load.
    std::memset(c->ports, 0xFF, sizeof c->ports);
    c->flags = 0;
    // Marks every kind of change, so the next Seq_UpdateChannelParams computes volume, pan and
    // frequency for the layers from the new values.
    c->changes = 0xFF;
    // A null link means the pool was never set up and has no lists to walk. A pool that was in use
    // is cleared before its lists are made anew.
    if (c->pool.free.prev != nullptr) {
        VoicePool_Clear(&c->pool);
    }
    VoicePool_Init(&c->pool);
    c->sample_start = 0;
    c->sound_state = nullptr;
}

// Gives the slot a layer with default settings and returns 0, or -1 when all 64 layers are taken.
// A layer already in the slot is reused after its note is released. The script position is not set
// here; Seq_StartLayer does that.
int32_t Seq_AllocLayer(SequenceChannel* c, int32_t slot) {
    SoundEngineState& s = gSoundEngine;
    SequenceLayer* l = c->layers[slot];
    if (l != nullptr) {
        Voice_ReleaseNormal(l);
    } else {
        if (s.layer_free_count == 0) {
            return -1;
        }
        l = s.layer_free[--s.layer_free_count];
        l->on_free_list = 0;
        c->layers[slot] = l;
    }
    l->channel = c;
    // The layer starts with the channel's envelope points and sustain, but its own release begins
    // at 0 until an instrument, a drum or a command sets it.
    l->envelope = c->envelope;
    l->envelope.release = 0;
    l->reverb_volume = c->reverb_volume;
    l->portamento.mode = 0;
    l->script.depth = 0;
    l->script.outside = 0;
    l->surround_effect = 128;
    l->pan = 64;
    l->transposition = 0;
    l->delay = 0;
    l->gate_duration = 0;
    l->voice = nullptr;
    l->instrument = nullptr;
    l->enabled = 1;
    l->finished = 0;
    l->flags = 0;
    l->stereo_mode = 0;
    // 0xFF means the layer has no instrument of its own, and PrepareNote then takes the channel's.
    l->instrument_id = 0xFF;
    l->gate_time = 0x80;
    // Each set bit lets a channel value reach the layer: 0x0800 transposition, 0x4000 frequency,
    // 0x8000 volume, 0x80 pan. All are on at first, and layer command 0xF0 clears them.
    l->inherit = 0xFFFF;
    CopyVibratoDefaults(l->vibrato);
    l->note_frequency = 1.0f;
    l->bend = 1.0f;
    l->velocity = 0.0f;
    return 0;
}

namespace {

// The release kind depends on whether the whole player has finished (7) or only this layer stops
// (6). Layers without a channel or player take 6.
void ReleaseLayerNote(SequenceLayer* l) {
    SequenceChannel* c = l->channel;
    const bool finished = c != nullptr && c->player != nullptr && c->player->finished;
    Voice_Release(l, finished ? 7 : 6);
}

} // namespace

// Ends the note and the script but keeps the layer in its slot, so the channel can still read
// finished with commands 0x80-0x87. Seq_FreeLayer is what gives the record back.
void Seq_StopLayer(SequenceLayer* layer) {
    ReleaseLayerNote(layer);
    layer->finished = 1;
    layer->enabled = 0;
}

void Seq_FreeLayer(SequenceChannel* c, int32_t slot) {
    SoundEngineState& s = gSoundEngine;
    SequenceLayer* l = c->layers[slot];
    if (l == nullptr) {
        return;
    }
    // Pushing a record twice would later hand the same layer to two slots, so one that is already
    // on the list is not added again.
    if (!l->on_free_list) {
        l->on_free_list = 1;
        s.layer_free[s.layer_free_count++] = l;
    }
    // The record is already on the free list here, but nothing takes a layer from it before the
    // note is released and the slot emptied.
    Seq_StopLayer(l);
    c->layers[slot] = nullptr;
}

void Seq_StartLayer(SequenceChannel* c, int32_t slot, uint8_t* pc) {
    // With no free layer the start is dropped without an error and the slot stays empty.
    if (Seq_AllocLayer(c, slot) == 0) {
        SequenceLayer* l = c->layers[slot];
        l->script.pc = pc;
        l->script.depth = 0;
    }
}

// Restarts a channel at pc with empty layer slots and no pending delay. Instrument, volume, pan
// and ports keep the values of earlier commands; Seq_InitChannel is what sets the defaults. A null
// or inert channel is ignored.
void Seq_StartChannel(SequencePlayer* player, int32_t index, uint8_t* pc) {
    SequenceChannel* c = player->channels[index];
    if (!Seq_ChannelIsReal(c)) {
        return;
    }
    c->script.depth = 0;
    c->script.outside = 0;
    c->script.pc = pc;
    c->enabled = 1;
    c->delay = 0;
    for (int32_t i = 0; i < 6; i++) {
        Seq_FreeLayer(c, i);
    }
}

// Layers are freed before the voice pool is cleared, so their notes are released while the pool
// still exists for them.
void Seq_DisableChannel(SequenceChannel* c) {
    for (int32_t i = 0; i < 6; i++) {
        Seq_FreeLayer(c, i);
    }
    VoicePool_Clear(&c->pool);
    c->enabled = 0;
}

// ---- Channel commands ----

namespace {

void UseFont(SequenceChannel* c, int32_t byte) {
    SequencePlayer* p = c->player;
    int32_t font = byte;
    // When the player has a default font, the byte counts backwards through the sequence's own
    // font list: with three fonts, 0 selects the last one, fonts[2]. With 0xFF as default font the
    // byte is the font id itself.
    if (p->default_font != 0xFF) {
        int32_t count = 0;
        const uint8_t* fonts = SoundData_GetSequenceFonts(p->seq_id, &count);
        if (fonts == nullptr || byte >= count) {
            return;
        }
        font = fonts[count - 1 - byte];
    }
    font = SoundData_ResolveId(kFontTable, font);
    // The channel changes font only when the font is in the cache; otherwise it keeps the one it
    // had.
    if (AudioCache_Find(kFontTable, 2, font) != nullptr) {
        c->font_id = uint8_t(font);
    }
}

// Stores the number in the form PrepareNote expects: 0 for drums, 1 for effects, and font
// instruments moved up by two, so instrument 5 becomes 7. Numbers from 0x80 on are stored
// unchanged and have no font record.
void SetInstrument(SequenceChannel* c, int32_t i) {
    if (i >= 0x80) {
        c->instrument_id = uint16_t(i);
        c->instrument = nullptr;
    } else if (i == 0x7E) {
        c->instrument_id = 1;
        c->instrument = nullptr;
    } else if (i == 0x7F) {
        c->instrument_id = 0;
        c->instrument = nullptr;
    } else {
        FontInstrument* inst = Font_GetInstrument(c->font_id, i);
        // A missing instrument clears flag 0x10, so notes that rely on the channel's instrument
        // are turned off instead of using the old one.
        if (inst == nullptr) {
            c->instrument = nullptr;
            c->instrument_id = 0;
            c->flags &= uint8_t(~0x10u);
            return;
        }
        c->instrument = inst;
        // The instrument brings its own envelope and release, replacing earlier 0xD9 and 0xDA
        // settings; those commands must follow the instrument change to count.
        c->envelope.release = inst->release;
        c->envelope.points = inst->envelope;
        c->instrument_id = uint16_t(i + 2);
    }
    c->flags |= 0x10;
}

// The low four bits are the note priority and the high four the release priority; a zero half
// keeps the old value. For 0x53 the note priority becomes 3 and the release priority 5.
void SetPriorities(SequenceChannel* c, uint32_t q) {
    if ((q & 15) != 0) {
        c->note_priority = uint8_t(q & 15);
    }
    if ((q >> 4) != 0) {
        c->release_priority = uint8_t(q >> 4);
    }
    // Priorities below 2 are raised to 2 here.
    if (c->note_priority < 2) {
        c->note_priority = 2;
    }
    if (c->release_priority == 0) {
        c->note_priority = 1;
    }
}

// The five bytes that 0xE7 and 0xE8 share after the priorities.
void SetPanGroup(SequenceChannel* c, const uint8_t* b) {
    c->transposition = int8_t(b[0]);
    c->pan = b[1];
    c->pan_weight = b[2];
    c->reverb_volume = b[3];
    c->reverb_index = b[4];
    c->changes |= kChangePan;
}

// Returns null without a state block or for an index past its 12 bytes; the caller then reads 0 or
// drops the write.
uint8_t* StateByte(SequenceChannel* c, int32_t index) {
    if (c->sound_state == nullptr || index < 0 || index >= kEffectChannelStateBytes) {
        return nullptr;
    }
    return static_cast<uint8_t*>(c->sound_state) + index;
}

using CustomFunction = uint32_t (*)(int8_t value, SequenceChannel* channel);

// Runs the channel's commands until one waits or stops the script; false when the channel ended.
bool RunChannelScript(SequenceChannel* c) {
    SoundEngineState& s = gSoundEngine;
    SequencePlayer* p = c->player;
    SeqScriptState* st = &c->script;
    // Scripts work with two registers: st->value, a signed byte in which -1 often means nothing,
    // and the 16-bit c->reg. Any access outside the sequence data sets st->outside, which leads to
    // the common exit below the loop.
    for (;;) {
        const int32_t op = Seq_ReadByte(p, st);
        if (st->outside) {
            break;
        }
        if (op >= 0xA0) {
            int32_t a[3];
            // Arguments of commands from 0xA0 on are read here in one go. The shorter commands
            // below 0xA0 read their extra bytes in their own cases.
            Seq_ReadArguments(p, st, op, a);
            if (st->outside) {
                break;
            }
            // Flow commands answer 0 to go on, -1 to end the channel, and otherwise the number of
            // ticks to wait.
            if (op >= 0xF2) {
                const int32_t r = Seq_RunFlowCommand(p, st, op, a[0]);
                if (st->outside) {
                    break;
                }
                if (r == 0) {
                    continue;
                }
                if (r == -1) {
                    Seq_DisableChannel(c);
                    return false;
                }
                c->delay = uint16_t(r);
                return true;
            }
            switch (op) {
                case 0xA0:
                case 0xA1:
                case 0xA2:
                case 0xA3: {
                    // 0xA0 and 0xA2 take the index from the argument, 0xA1 and 0xA3 from c->reg.
                    // The first two commands read the byte and the last two write it.
                    uint8_t* at = StateByte(c, op == 0xA0 || op == 0xA2 ? a[0] : int32_t(c->reg));
                    if (op <= 0xA1) {
                        st->value = at != nullptr ? int8_t(*at) : 0;
                    } else if (at != nullptr) {
                        *at = uint8_t(st->value);
                    }
                    break;
                }
                case 0xA4: c->surround_effect = uint8_t(a[0]); break;
                case 0xA5: st->value = int8_t(st->value + c->index); break;
                case 0xA6:
                case 0xC7: {
                    // Writes into the sequence data itself, so a script can change its own
                    // commands or tables. 0xA6 adds the channel index to the address, which lets
                    // channels sharing one script each change their own byte.
                    const uint32_t address = uint32_t(a[1]) + (op == 0xA6 ? c->index : 0);
                    uint8_t* at = Seq_DataAt(p, address, 1);
                    if (at == nullptr) {
                        st->outside = 1;
                        break;
                    }
                    *at = uint8_t(st->value + a[0]);
                    break;
                }
                case 0xB0: {
                    // The filter is not copied: the pointer aims at 16 bytes of sequence data,
                    // eight 16-bit values, which must lie wholly inside the data.
                    uint8_t* at = Seq_DataAt(p, uint32_t(a[0]), 16);
                    if (at == nullptr) {
                        st->outside = 1;
                        break;
                    }
                    c->filter = reinterpret_cast<int16_t*>(at);
                    break;
                }
                case 0xB1: c->filter = nullptr; break;
                case 0xB2:
                case 0xB5: {
                    const uint32_t base = op == 0xB2 ? uint32_t(a[0])
                                                     : c->dynamic_table != nullptr ? uint32_t(c->dynamic_table - p->seq_data) : ~0u;
                    const uint8_t* at = Seq_DataAt(p, base + 2 * uint32_t(int32_t(st->value)), 2);
                    if (at == nullptr) {
                        st->outside = 1;
                        break;
                    }
                    // Sequence data is big-endian, so the pair is put together byte by byte: 0x12,
                    // 0x34 gives 0x1234. The entry number in st->value is signed.
                    c->reg = uint16_t(at[0] << 8 | at[1]);
                    break;
                }
                case 0xB3:
                    if (c->filter != nullptr) {
                        func_80011864(c->filter, a[0] >> 4, a[0] & 15);
                    }
                    break;
                case 0xB4:
                    // Takes the table address from c->reg, whereas 0xC2 takes it from the
                    // argument.
                    c->dynamic_table = Seq_DataAt(p, c->reg, 1);
                    if (c->dynamic_table == nullptr) {
                        st->outside = 1;
                    }
                    break;
                case 0xB6: {
                    const uint8_t* at = c->dynamic_table != nullptr
                                            ? Seq_DataAt(p, uint32_t(c->dynamic_table - p->seq_data) + uint32_t(int32_t(st->value)), 1)
                                            : nullptr;
                    if (at == nullptr) {
                        st->outside = 1;
                        break;
                    }
                    st->value = int8_t(*at);
                    break;
                }
                case 0xB7: {
                    const uint32_t r = AudioDriver_Random();
                    // Argument 0 asks for the full range; otherwise the result lies below the
                    // argument, so 10 gives 0 to 9.
                    c->reg = uint16_t(a[0] == 0 ? r & 0xFFFF : r % uint32_t(a[0]));
                    break;
                }
                case 0xB8: {
                    const uint32_t r = AudioDriver_Random();
                    // The result is kept as a signed byte, so with an argument above 128 part of
                    // the range comes out negative.
                    st->value = int8_t(a[0] == 0 ? r & 0xFF : r % uint32_t(a[0]));
                    break;
                }
                case 0xB9: c->velocity_spread = uint8_t(a[0]); break;
                case 0xBA: c->gate_spread = uint8_t(a[0]); break;
                case 0xBC: c->reg = uint16_t(c->reg + a[0]); break;
                case 0xBD: c->sample_start = uint32_t(a[0]); break;
                case 0xBE:
                    // There are four function slots, and an empty one leaves st->value alone. The
                    // function receives the value and the channel, and its result is cut to a
                    // signed byte.
                    if (a[0] <= 3 && s.custom_functions[a[0]] != nullptr) {
                        auto f = reinterpret_cast<CustomFunction>(s.custom_functions[a[0]]);
                        st->value = int8_t(f(st->value, c));
                    }
                    break;
                case 0xC1: SetInstrument(c, a[0]); break;
                case 0xC2:
                    c->dynamic_table = Seq_DataAt(p, uint32_t(a[0]), 1);
                    if (c->dynamic_table == nullptr) {
                        st->outside = 1;
                    }
                    break;
                case 0xC3: c->flags &= uint8_t(~0x40u); break;
                case 0xC4: c->flags |= 0x40; break;
                case 0xC5:
                case 0xE4: {
                    // A value of -1 means no table entry: the jump or call is skipped and the
                    // script goes on with the next command.
                    if (st->value == -1) {
                        break;
                    }
                    uint8_t* target = Seq_TableTarget(p, c->dynamic_table, st->value);
                    if (target == nullptr) {
                        st->outside = 1;
                        break;
                    }
                    // 0xC5 jumps and 0xE4 calls. A call saves the position before it is
                    // overwritten; with four return addresses stacked already, the call is
                    // skipped.
                    if (op == 0xE4) {
                        if (st->depth >= 4) {
                            break;
                        }
                        st->stack[st->depth++] = st->pc;
                    }
                    st->pc = target;
                    break;
                }
                case 0xC6: UseFont(c, a[0]); break;
                case 0xC8: st->value = int8_t(st->value - a[0]); break;
                case 0xC9: st->value = int8_t(st->value & a[0]); break;
                case 0xCA:
                    c->mute_behaviour = uint8_t(a[0]);
                    c->changes |= kChangeVolume;
                    break;
                case 0xCB: {
                    const uint8_t* at = Seq_DataAt(p, uint32_t(a[0]) + uint32_t(int32_t(st->value)), 1);
                    if (at == nullptr) {
                        st->outside = 1;
                        break;
                    }
                    st->value = int8_t(*at);
                    break;
                }
                case 0xCC: st->value = int8_t(a[0]); break;
                case 0xCD: {
                    // The index is masked before the array is read, so a number above 15 stays
                    // inside the array and is then rejected by the test below.
                    SequenceChannel* other = p->channels[a[0] & 15];
                    if (a[0] < 16 && Seq_ChannelIsReal(other)) {
                        Seq_DisableChannel(other);
                    }
                    break;
                }
                case 0xCE: c->reg = uint16_t(a[0]); break;
                case 0xCF: {
                    uint8_t* at = Seq_DataAt(p, uint32_t(a[0]), 2);
                    if (at == nullptr) {
                        st->outside = 1;
                        break;
                    }
                    // Stored high byte first, the order in which 0xB2 and 0xB5 read it back.
                    at[0] = uint8_t(c->reg >> 8);
                    at[1] = uint8_t(c->reg);
                    break;
                }
                case 0xD0:
                    // Bit 7 of the argument goes to flag 0x20 and the rest is the stereo mode:
                    // 0x85 sets the flag and mode 5.
                    c->flags = uint8_t((c->flags & ~0x20u) | ((a[0] >> 7) << 5));
                    c->stereo_mode = uint8_t(a[0] & 0x7F);
                    break;
                case 0xD1: c->policy = uint8_t(a[0]); break;
                case 0xD2: c->envelope.sustain = uint8_t(a[0]); break;
                case 0xD3:
                    // The tables hold 256 entries with the signed argument 0 in the middle: -128
                    // reads entry 0 and 127 reads entry 255.
                    c->frequency_scale = gAudioPitchTable[int8_t(a[0]) + 128];
                    c->changes |= kChangeFrequency;
                    break;
                case 0xD4: c->reverb_volume = uint8_t(a[0]); break;
                case 0xD7:
                    // Start and target are made equal with no change time, so the vibrato rate is
                    // constant; 0xE1 sets a changing one.
                    c->vibrato.rate_start = c->vibrato.rate_target = uint16_t(a[0] * 32);
                    c->vibrato.rate_change_time = 0;
                    break;
                case 0xD8:
                    c->vibrato.depth_target = uint16_t(a[0] * 8);
                    c->vibrato.depth_start = 0;
                    c->vibrato.depth_change_time = 0;
                    break;
                case 0xD9: c->envelope.release = uint8_t(a[0]); break;
                case 0xDA: {
                    const uint8_t* at = Seq_DataAt(p, uint32_t(a[0]), 4);
                    if (at == nullptr) {
                        st->outside = 1;
                        break;
                    }
                    c->envelope.points = at;
                    break;
                }
                case 0xDB: c->transposition = int8_t(a[0]); break;
                case 0xDC:
                    c->pan_weight = uint8_t(a[0]);
                    c->changes |= kChangePan;
                    break;
                case 0xDD:
                    c->pan = uint8_t(a[0]);
                    c->changes |= kChangePan;
                    break;
                case 0xDE:
                    // 0x8000 is the unchanged frequency, 1.0; 0x4000 is an octave lower.
                    c->frequency_scale = float(a[0]) / 32768.0f;
                    c->changes |= kChangeFrequency;
                    break;
                case 0xDF:
                    // Channel volume is full at 127, while the scale of 0xE0 is neutral at 128.
                    // Seq_UpdateChannelParams multiplies the two and then squares the product.
                    c->volume = float(a[0]) / 127.0f;
                    c->changes |= kChangeVolume;
                    break;
                case 0xE0:
                    c->volume_scale = float(a[0]) / 128.0f;
                    c->changes |= kChangeVolume;
                    break;
                case 0xE1:
                    // Rates are stored times 32, depths times 8, and times times 16, here as in
                    // the other vibrato commands.
                    c->vibrato.rate_start = uint16_t(a[0] * 32);
                    c->vibrato.rate_target = uint16_t(a[1] * 32);
                    c->vibrato.rate_change_time = uint16_t(a[2] * 16);
                    break;
                case 0xE2:
                    c->vibrato.depth_start = uint16_t(a[0] * 8);
                    c->vibrato.depth_target = uint16_t(a[1] * 8);
                    c->vibrato.depth_change_time = uint16_t(a[2] * 16);
                    break;
                case 0xE3: c->vibrato.delay = uint16_t(a[0] * 16); break;
                case 0xE5: c->reverb_index = uint8_t(a[0]); break;
                case 0xE6: c->codebook = uint8_t(a[0]); break;
                case 0xE7: {
                    // Takes eight bytes from an address in the data; 0xE8 has the same eight in
                    // the script itself, three as arguments and five read one by one.
                    const uint8_t* b = Seq_DataAt(p, uint32_t(a[0]), 8);
                    if (b == nullptr) {
                        st->outside = 1;
                        break;
                    }
                    c->mute_behaviour = b[0];
                    c->policy = b[1];
                    SetPriorities(c, b[2]);
                    SetPanGroup(c, b + 3);
                    break;
                }
                case 0xE8: {
                    c->mute_behaviour = uint8_t(a[0]);
                    c->policy = uint8_t(a[1]);
                    SetPriorities(c, uint32_t(a[2]));
                    uint8_t b[5];
                    for (uint8_t& x : b) {
                        x = Seq_ReadByte(p, st);
                    }
                    // The five bytes are used only when all could be read, so a cut-off command
                    // doesn't set a half-read pan group.
                    if (!st->outside) {
                        SetPanGroup(c, b);
                    }
                    break;
                }
                case 0xE9: SetPriorities(c, uint32_t(a[0])); break;
                // Flag 4 stops the channel script: Seq_ProcessChannel no longer runs it, but keeps
                // running the layers already started.
                case 0xEA: c->flags |= 4; return true;
                case 0xEB:
                    // The font comes first because SetInstrument looks the instrument up in
                    // c->font_id.
                    UseFont(c, a[0]);
                    SetInstrument(c, a[1]);
                    break;
                case 0xEC:
                    // Puts vibrato, filter, sustain, gain, random spreads, codebook, sample start
                    // and frequency scale back to neutral. Volume, pan, priorities and the
                    // instrument are kept.
                    c->vibrato.rate_start = c->vibrato.depth_start = 0;
                    c->vibrato.rate_target = c->vibrato.depth_target = 0;
                    c->vibrato.rate_change_time = c->vibrato.depth_change_time = 0;
                    c->filter = nullptr;
                    c->envelope.sustain = 0;
                    c->gain = 0;
                    c->velocity_spread = 0;
                    c->gate_spread = 0;
                    c->codebook = 0;
                    c->sample_start = 0;
                    c->frequency_scale = 1.0f;
                    break;
                case 0xED: c->gain = uint8_t(a[0]); break;
                case 0xEE:
                    c->frequency_scale = gAudioFineBendTable[int8_t(a[0]) + 128];
                    c->changes |= kChangeFrequency;
                    break;
                case 0xF0: VoicePool_Clear(&c->pool); break;
                case 0xF1: VoicePool_Fill(&c->pool, a[0]); break;
                default: break;
            }
        } else {
            // Below 0xA0 the high half of the byte is the command and the low half a channel, port
            // or layer number. The port pointer is null for 8 and above, since a channel has eight
            // ports.
            const int32_t n = op & 15;
            int8_t* port = n < 8 ? &c->ports[n] : nullptr;
            switch (op >> 4) {
                case 0x0:
                    // 0x01-0x0F wait that many ticks in a single byte, and 0x00 does nothing.
                    if (n != 0) {
                        c->delay = uint16_t(n);
                        return true;
                    }
                    break;
                case 0x1:
                    if (n < 8) {
                        // The port shows -1 while the load is pending, and the loader gets its
                        // address to report to. It must be set before the request, or it could
                        // overwrite the loader's answer.
                        c->ports[n] = -1;
                        if (st->value < 0) {
                            // Only instruments 0-127 can be asked for: a negative number fails.
                            c->ports[n] = 0;
                        } else {
                            SoundData_SlowLoadSample(c->font_id, st->value, &c->ports[n]);
                        }
                    } else {
                        c->ports[n - 8] = -1;
                        // 0x18-0x1F use the same ports 0 to 7 but ask for the sample numbered
                        // c->reg + 256.
                        SoundData_SlowLoadSample(c->font_id, int32_t(c->reg) + 256, &c->ports[n - 8]);
                    }
                    break;
                case 0x2: {
                    const uint32_t address = uint16_t(Seq_ReadU16(p, st));
                    uint8_t* target = Seq_DataAt(p, address, 1);
                    if (target == nullptr) {
                        st->outside = 1;
                        break;
                    }
                    // The low half of the command names one of the player's 16 channels; a slot
                    // without a real channel is ignored.
                    Seq_StartChannel(p, n, target);
                    break;
                }
                case 0x3:
                case 0x4: {
                    // The port byte is read before the checks, so the script position moves past
                    // it even when the command has no effect.
                    const int32_t index = Seq_ReadByte(p, st);
                    SequenceChannel* other = p->channels[n];
                    if (!Seq_ChannelIsReal(other) || index >= 8) {
                        break;
                    }
                    // 0x30-0x3F write this channel's value into another channel's port, and
                    // 0x40-0x4F read from there.
                    if (op < 0x40) {
                        other->ports[index] = st->value;
                    } else {
                        st->value = other->ports[index];
                    }
                    break;
                }
                case 0x5:
                    if (port != nullptr) {
                        st->value = int8_t(st->value - *port);
                    }
                    break;
                case 0x6:
                    if (port != nullptr) {
                        st->value = *port;
                        // Reading port 0 or 1 empties it to -1, so a value sent there is seen
                        // once. Ports 2 to 7 keep theirs.
                        if (n < 2) {
                            *port = -1;
                        }
                    }
                    break;
                case 0x7:
                    if (op < 0x78) {
                        c->ports[op & 7] = st->value;
                    } else {
                        const int32_t offset = Seq_ReadU16(p, st);
                        // The offset counts from the position behind its own two bytes, because
                        // st->pc has already moved past them.
                        uint8_t* target = st->pc + offset;
                        // The target has to be a position inside the sequence data before a layer
                        // may start there.
                        if (st->outside || Seq_DataAt(p, uint32_t(target - p->seq_data), 1) != target) {
                            st->outside = 1;
                            break;
                        }
                        Seq_StartLayer(c, LayerSlot(op), target);
                    }
                    break;
                case 0x8:
                    if (op < 0x88) {
                        const SequenceLayer* l = c->layers[LayerSlot(op)];
                        // The script sees -1 for an empty slot, 0 for a running layer and 1 for a
                        // finished one.
                        st->value = l == nullptr ? -1 : int8_t(l->finished);
                    } else {
                        const uint32_t address = uint16_t(Seq_ReadU16(p, st));
                        uint8_t* target = Seq_DataAt(p, address, 1);
                        if (target == nullptr) {
                            st->outside = 1;
                            break;
                        }
                        Seq_StartLayer(c, LayerSlot(op), target);
                    }
                    break;
                case 0x9:
                    if (op < 0x98) {
                        Seq_FreeLayer(c, LayerSlot(op));
                    } else if (st->value != -1) {
                        // 0x98-0x9F start the layer at the table entry selected by st->value; with
                        // -1 nothing starts.
                        uint8_t* target = Seq_TableTarget(p, c->dynamic_table, st->value);
                        if (target == nullptr) {
                            st->outside = 1;
                            break;
                        }
                        Seq_StartLayer(c, LayerSlot(op), target);
                    }
                    break;
                default: break;
            }
        }
        // A break inside the switches leaves only the command, so this test is what carries an
        // access outside the data to the common exit. There it is reported and the channel is
        // disabled, layers included.
        if (st->outside) {
            break;
        }
    }
    Seq_ReportOutside(p);
    Seq_DisableChannel(c);
    return false;
}

} // namespace

// One tick of a channel: first its script, then its layers, so a layer started by the script
// already runs in the same tick.
void Seq_ProcessChannel(SequenceChannel* c) {
    SequencePlayer* p = c->player;
    if ((c->flags & 4) == 0) {
        // With bit 0x80 of the mute behaviour, muting holds the channel in place: neither its
        // delay nor its layers advance, and it continues from there afterwards.
        if (p->muted && (c->mute_behaviour & 0x80) != 0) {
            return;
        }
        // A wait of 3 counts down to 2 and 1 on the next two ticks, and the script runs again on
        // the third. Waits of 0 and 1 both mean the next tick.
        if (c->delay >= 2) {
            // A false result means the channel was disabled and its layers freed, so there is
            // nothing left to run.
            c->delay--;
        } else if (!RunChannelScript(c)) {
            return;
        }
    }
    for (SequenceLayer* l : c->layers) {
        if (l != nullptr) {
            Seq_ProcessLayer(l);
        }
    }
}

// ---- Notes ----

namespace {

struct NoteRead {
    bool rest;
    int32_t note;
};

// Reads the rest of a note command (byte b) into the layer's delay, velocity and gate.
NoteRead ReadNote(SequenceLayer* l, int32_t b) {
    SequenceChannel* c = l->channel;
    SequencePlayer* p = c->player;
    SeqScriptState* st = &l->script;
    // One random word serves both spreads of this note: the remainders give the amounts, bit
    // 0x8000 the direction for velocity and bit 0x4000 the direction for the gate.
    const uint32_t random = gSoundEngine.random;
    // A rest has a length only. Flag 4 marks the layer as having no sounding note, which also
    // keeps the countdown from releasing one.
    if (b == 0xC0) {
        l->delay = int16_t(Seq_ReadVarLength(p, st));
        l->flags &= uint8_t(~0x44u);
        l->flags |= 4;
        return {true, 0};
    }
    l->flags &= uint8_t(~4u);
    // The top two bits choose the form of the note and the low six give its number: 0x45 is form
    // 1, note 5. The byte is at most 0xC0 and 0xC0 was handled above, so the form is 0, 1 or 2.
    const int32_t kind = b >> 6;
    // Channel flag 0x40, set by 0xC4 and cleared by 0xC3, makes notes carry velocity and gate
    // bytes. Without it they use values set earlier by layer commands. The reads below must keep
    // the order in which the script stores the bytes.
    const bool large = (c->flags & 0x40) != 0;
    int32_t delay = 0;
    int32_t velocity = -1;
    switch (kind) {
        case 0:
            delay = l->last_delay = int16_t(Seq_ReadVarLength(p, st));
            if (large) {
                velocity = Seq_ReadByte(p, st);
                l->gate_time = Seq_ReadByte(p, st);
            }
            break;
        case 1:
            if (large) {
                delay = l->last_delay = int16_t(Seq_ReadVarLength(p, st));
                velocity = Seq_ReadByte(p, st);
                // This form has no gate byte, so the note lasts for its whole delay.
                l->gate_time = 0;
            } else {
                delay = l->short_note_delay;
            }
            break;
        default:
            if (large) {
                velocity = Seq_ReadByte(p, st);
                l->gate_time = Seq_ReadByte(p, st);
            }
            // Form 2 repeats the last length read by one of the other forms.
            delay = l->last_delay;
            break;
    }
    if (velocity >= 0) {
        l->base_velocity = Velocity(uint32_t(velocity > 127 ? 127 : velocity));
    }
    if (c->velocity_spread != 0) {
        // The spread is a percentage of the base velocity: with 10 as remainder and a base of 0.5
        // the change is 0.05 up or down, and the sum is held within 0 to 1.
        const float add = float(random % c->velocity_spread) * l->base_velocity / 100.0f;
        float v = l->base_velocity + ((random & 0x8000) != 0 ? -add : add);
        l->velocity = v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v;
    } else {
        l->velocity = l->base_velocity;
    }
    l->delay = int16_t(delay);
    // The gate is the silent part at the end of the note, in 256ths of the delay: delay 48 with
    // gate time 0x80 gives 24, so the note is released after 24 ticks.
    int32_t gate = delay * l->gate_time / 256;
    if (c->gate_spread != 0) {
        const int32_t d = gate * int32_t(random % c->gate_spread) / 100;
        gate = (random & 0x4000) != 0 ? gate - d : gate + d;
        // A spread gate must stay between 0 and the whole delay.
        gate = gate < 0 ? 0 : gate > delay ? delay : gate;
    }
    l->gate_duration = int16_t(gate);
    // While the player is muted with one of these behaviours, or is skipping ticks, the note keeps
    // its length but gets flag 4 and so no voice. That holds the layer in time with the others.
    if ((p->muted && (c->mute_behaviour & 0x50) != 0) || p->skip_ticks != 0) {
        l->flags |= 4;
    }
    return {false, b & 0x3F};
}

// Portamento step per update, held between 1 and 0x7FFF so that the caller can store it in 16
// bits. Without mode bit 0x80 the time is absolute; with it the time is relative to the note's
// length and the tempo.
float PortamentoSpeed(const SequenceLayer* l, int32_t delay) {
    const SoundEngineState& s = gSoundEngine;
    float speed;
    if ((l->portamento.mode & 0x80) == 0) {
        const float d = float(s.updates_per_task) * float(l->portamento_time);
        // With 4 updates per task and a time of 64 this is 131072 / 256 = 512. A divisor of zero
        // gives the fastest speed instead.
        speed = d != 0.0f ? float(0x20000) / d : float(0x7FFF);
    } else {
        speed = s.tempo_conversion != 0 ? float(l->channel->player->tempo) * 32768.0f / float(s.tempo_conversion) : 0.0f;
        // The delay may still be 0 when PrepareNote first asks; it asks again once it has worked
        // out the length from the sample.
        if (delay != 0) {
            const float d = float(delay) * float(l->portamento_time);
            speed = d != 0.0f ? speed * 256.0f / d : float(0x7FFF);
        }
    }
    return speed < 1.0f ? 1.0f : speed > float(0x7FFF) ? float(0x7FFF) : speed;
}

// Prepares note k; false when no note results (the note is off). same: the tuned sample is the
// one of the layer's previous note.
bool PrepareNote(SequenceLayer* l, int32_t k, bool* same) {
    SoundEngineState& s = gSoundEngine;
    SequenceChannel* c = l->channel;
    SequencePlayer* p = c->player;
    *same = true;
    // Neither the layer nor the channel has an instrument, so there is nothing to play.
    if (l->instrument_id == 0xFF && (c->flags & 0x10) == 0) {
        return false;
    }
    const uint32_t id = l->instrument_id == 0xFF ? c->instrument_id : l->instrument_id;
    const int32_t channel_transposition = (l->inherit & 0x0800) != 0 ? c->transposition : 0;
    float frequency;
    if (id == 1) {
        l->note = uint8_t(k);
        // Effect numbers go beyond the six note bits by means of the layer's transposition:
        // transposition 1 and note 3 ask for effect 67.
        FontEffect* e = Font_GetEffect(c->font_id, l->transposition * 64 + k);
        if (e == nullptr) {
            return false;
        }
        l->sample = &e->sample;
        frequency = e->sample.tuning;
    } else if (id == 0) {
        // Drums follow the layer's and the channel's transposition, but not the player's, because
        // the note number selects the drum and not a pitch.
        const int32_t note = k + l->transposition + channel_transposition;
        l->note = uint8_t(note);
        FontDrum* d = Font_GetDrum(c->font_id, note);
        if (d == nullptr) {
            return false;
        }
        l->envelope.points = d->envelope;
        l->envelope.release = d->release;
        // Flag 0x20, set by layer command 0xCC, keeps the layer's own pan; otherwise the drum
        // brings its own.
        if ((l->flags & 0x20) == 0) {
            l->pan = d->pan;
        }
        l->sample = &d->sample;
        frequency = d->sample.tuning;
    } else {
        // The sum is cut to a byte, so a note pushed below 0 wraps to a high number and is turned
        // off by the range test: -1 becomes 255.
        const uint32_t note = uint8_t(k + p->transposition + l->transposition + channel_transposition);
        if (note > 127 || (c->flags & 8) != 0) {
            return false;
        }
        l->note = uint8_t(note);
        FontInstrument* inst = l->instrument_id == 0xFF ? c->instrument : l->instrument;
        PitchedSample* sample = nullptr;
        float tuning = 1.0f;
        const bool glide = l->portamento.mode != 0;
        if (inst != nullptr) {
            // A glide uses one sample for its whole way, chosen for the higher of its two notes.
            const int32_t chooser = glide && l->portamento_target > note ? l->portamento_target : int32_t(note);
            sample = Instrument_GetTunedSample(inst, chooser);
            tuning = sample->tuning;
            *same = sample == l->sample;
        } else if (id >= 0xC0) {
            // Instrument numbers from 0xC0 on have no font record; they play from a reverb ring,
            // and 0xC0 means ring 0.
            sample = Reverb_RingSample(int32_t(id) - 0xC0);
        }
        l->sample = sample;
        frequency = gAudioNoteFrequencies[note] * tuning;
        if (glide) {
            const int32_t m = l->portamento.mode & 0x7F;
            const float target = gAudioNoteFrequencies[l->portamento_target & 0x7F] * tuning;
            float base = frequency;
            float extent = 0.0f;
            // Modes 1, 3 and 5 glide from the target note to this one, modes 2 and 4 from this
            // note to the target. The extent is the relative distance from the starting frequency:
            // one octave up gives 1.0, one octave down -0.5.
            if (m == 1 || m == 3 || m == 5) {
                base = target;
                extent = base != 0.0f ? frequency / base - 1.0f : 0.0f;
            } else if (m == 2 || m == 4) {
                extent = frequency != 0.0f ? target / frequency - 1.0f : 0.0f;
            }
            l->portamento.extent = extent;
            l->portamento.speed = uint16_t(PortamentoSpeed(l, l->delay));
            l->portamento.position = 0;
            // In mode 5 this note becomes the starting point for the next, so successive notes
            // stay joined by glides.
            if (m == 5) {
                l->portamento_target = uint8_t(note);
            }
            frequency = base;
        }
    }
    l->note_frequency = frequency * l->bend;
    // A note of length 0 lasts as long as its sample: the loop end is turned into ticks by tempo
    // and frequency. The limit of 32766 leaves room for the added 1 in the 16-bit delay. Without a
    // sample or loop record the delay becomes 1.
    if (l->delay == 0) {
        const SampleRecord* rec = l->sample != nullptr ? l->sample->sample : nullptr;
        const float loop_end = rec != nullptr && rec->loop != nullptr ? float(rec->loop->end) : 0.0f;
        float length = l->note_frequency != 0.0f ? float(p->tempo) * loop_end * s.tempo_scale / l->note_frequency : 0.0f;
        if (length > 32766.0f) {
            length = 32766.0f;
        }
        l->delay = int16_t(int32_t(length) + 1);
        l->gate_duration = 0;
        // The tempo-relative speed depends on the delay, which is known only now.
        if ((l->portamento.mode & 0x80) != 0) {
            l->portamento.speed = uint16_t(PortamentoSpeed(l, l->delay));
        }
    }
    return true;
}

void Seq_LayerStartNote(SequenceLayer* l, bool same) {
    // With flags 8 and 0x40 both set no voice is requested. Layer commands 0xC4 and 0xC5 and a
    // rest clear 0x40 again.
    if ((l->flags & 0x48) == 0x48) {
        return;
    }
    // In continuous mode (flag 8) a note on the same sample keeps its voice and only gets a new
    // glide. If the voice no longer belongs to this layer, a new one is requested below.
    if ((l->flags & 8) != 0 && l->voice != nullptr && (l->flags & 0x10) != 0 && same) {
        if (l->voice->layer == l) {
            Portamento_Init(l->voice);
            return;
        }
    } else if (!same) {
        // A different sample can't continue in the old voice, so that one is released first.
        Voice_ReleaseNormal(l);
    }
    l->voice = Voice_Alloc(l);
    // Voice_Alloc may return nothing, or a voice that is not this layer's yet; only a voice the
    // layer already owns is set up here.
    if (l->voice != nullptr && l->voice->layer == l) {
        Vibrato_Init(l->voice);
        Portamento_Init(l->voice);
    }
}

// Runs layer commands until a note byte comes (returned) or the script ends (-1).
int32_t RunLayerCommands(SequenceLayer* l) {
    SequenceChannel* c = l->channel;
    SequencePlayer* p = c->player;
    SeqScriptState* st = &l->script;
    for (;;) {
        const int32_t op = Seq_ReadByte(p, st);
        if (st->outside) {
            Seq_ReportOutside(p);
            Seq_StopLayer(l);
            return -1;
        }
        // Bytes up to 0xBF are notes and 0xC0 is a rest; ReadNote takes the byte from here.
        if (op <= 0xC0) {
            return op;
        }
        if (op >= 0xF2) {
            int32_t a[3];
            Seq_ReadArguments(p, st, op, a);
            const int32_t r = Seq_RunFlowCommand(p, st, op, a[0]);
            if (st->outside) {
                Seq_ReportOutside(p);
            }
            // Layers wait through notes and rests only, so any flow result other than 0, a wait as
            // well as an end, stops the layer.
            if (r != 0 || st->outside) {
                Seq_StopLayer(l);
                return -1;
            }
            continue;
        }
        switch (op) {
            case 0xC1: l->base_velocity = Velocity(Seq_ReadByte(p, st)); break;
            case 0xC2: l->transposition = int8_t(Seq_ReadByte(p, st)); break;
            case 0xC3: l->short_note_delay = int16_t(Seq_ReadVarLength(p, st)); break;
            case 0xC4:
            case 0xC5:
                // 0xC4 turns continuous mode on and 0xC5 turns it off; both clear 0x40 and release
                // the current note, so the new mode begins with a fresh voice.
                l->flags = uint8_t(op == 0xC4 ? (l->flags | 8) & ~0x40u : l->flags & ~0x48u);
                Voice_ReleaseNormal(l);
                break;
            case 0xC6: {
                const int32_t i = Seq_ReadByte(p, st);
                // The layer counterpart of SetInstrument, with the same numbering: font
                // instruments plus two, 126 for effects, 127 for drums. A missing instrument
                // stores 0xFF, which returns the layer to the channel's instrument.
                if (i < 126) {
                    FontInstrument* inst = Font_GetInstrument(c->font_id, i);
                    l->instrument = inst;
                    if (inst != nullptr) {
                        l->envelope.points = inst->envelope;
                        l->envelope.release = inst->release;
                        l->instrument_id = uint8_t(i + 2);
                    } else {
                        l->instrument_id = 0xFF;
                    }
                } else {
                    l->instrument = nullptr;
                    l->instrument_id = uint8_t(i == 126 ? 1 : i == 127 ? 0 : i);
                    // 255 selects the channel's instrument again, so the release goes back to 0 as
                    // in a new layer.
                    if (i == 255) {
                        l->envelope.release = 0;
                    }
                }
                break;
            }
            case 0xC7: {
                l->portamento.mode = Seq_ReadByte(p, st);
                // The glide target is transposed when the command is read; later transposition
                // changes don't move it. A sum below 0 becomes 0.
                const int32_t note = int8_t(Seq_ReadByte(p, st)) + int8_t(c->transposition) + int8_t(l->transposition) +
                                     int8_t(p->transposition);
                l->portamento_target = uint8_t(note <= 0 ? 0 : note);
                // With mode bit 0x80 the time is a single byte, otherwise a variable-length
                // number. The mode must be read first, since it decides how many bytes follow.
                l->portamento_time = (l->portamento.mode & 0x80) != 0 ? Seq_ReadByte(p, st) : Seq_ReadVarLength(p, st);
                break;
            }
            case 0xC8: l->portamento.mode = 0; break;
            case 0xC9: l->gate_time = Seq_ReadByte(p, st); break;
            case 0xCA: l->pan = Seq_ReadByte(p, st); break;
            case 0xCB: {
                const uint32_t address = uint16_t(Seq_ReadU16(p, st));
                const uint8_t release = Seq_ReadByte(p, st);
                const uint8_t* at = Seq_DataAt(p, address, 4);
                if (at == nullptr) {
                    st->outside = 1;
                    break;
                }
                l->envelope.points = at;
                l->envelope.release = release;
                break;
            }
            case 0xCC: l->flags |= 0x20; break;
            case 0xCD: l->stereo_mode = Seq_ReadByte(p, st); break;
            case 0xCE: l->bend = gAudioFineBendTable[int8_t(Seq_ReadByte(p, st)) + 128]; break;
            case 0xCF: l->envelope.release = Seq_ReadByte(p, st); break;
            // The argument names the bits to remove: 0x4000 makes the layer ignore the channel's
            // frequency scale. Only Seq_AllocLayer sets bits again.
            case 0xF0: l->inherit = uint16_t(l->inherit & ~uint16_t(Seq_ReadU16(p, st))); break;
            case 0xF1: l->surround_effect = Seq_ReadByte(p, st); break;
            default:
                if (op >= 0xD0 && op <= 0xDF) {
                    // 0xD0-0xDF and 0xE0-0xEF are one-byte forms that take velocity or gate from
                    // the player's 16-entry tables: 0xD3 uses velocity entry 3.
                    l->base_velocity = Velocity(p->velocity_table[op & 15]);
                } else if (op >= 0xE0 && op <= 0xEF) {
                    l->gate_time = p->gate_table[op & 15];
                }
                break;
        }
    }
}

} // namespace

// One tick of a layer. While a note or rest is running it only counts down; when the time is up it
// reads commands as far as the next note or timed rest and requests a voice for it.
void Seq_ProcessLayer(SequenceLayer* l) {
    if (!l->enabled) {
        return;
    }
    if (l->delay >= 2) {
        l->delay--;
        // The note is released once the remaining time is down to the gate. Flag 4 then keeps the
        // following ticks from releasing it again.
        if ((l->flags & 4) == 0 && l->delay <= l->gate_duration) {
            Voice_ReleaseNormal(l);
            l->flags |= 4;
        }
        return;
    }
    // The old note ends before the new one is read. In continuous mode it is kept for
    // Seq_LayerStartNote to carry on, except when the voice is still only wanted by this layer.
    if ((l->flags & 8) == 0) {
        Voice_ReleaseNormal(l);
    } else if (l->voice != nullptr && l->voice->wanted_layer == l) {
        Voice_ReleaseNormal(l);
    }
    const int32_t m = l->portamento.mode & 0x7F;
    // Glide modes 1 and 2 serve a single note, so they are switched off before the next; modes 3,
    // 4 and 5 stay until a command changes them.
    if (m == 1 || m == 2) {
        l->portamento.mode = 0;
    }
    // Marks the layer as new for Seq_UpdateChannelParams, which then computes its values even if
    // the channel has not changed.
    l->flags |= 0x80;
    for (;;) {
        const int32_t b = RunLayerCommands(l);
        if (b < 0) {
            return;
        }
        const NoteRead n = ReadNote(l, b);
        if (l->script.outside) {
            Seq_ReportOutside(l->channel->player);
            Seq_StopLayer(l);
            return;
        }
        // A rest of length 0 takes no time, so the loop reads on in the same tick. A note ends the
        // loop whether or not it got a voice.
        if (!n.rest) {
            if ((l->flags & 4) == 0) {
                bool same = true;
                if (PrepareNote(l, n.note, &same)) {
                    Seq_LayerStartNote(l, same);
                } else {
                    // A note that could not be prepared still lasts its full delay, but as
                    // silence.
                    l->flags |= 4;
                }
            }
            break;
        }
        if (l->delay != 0) {
            break;
        }
    }
    // With no note sounding, a voice held over by continuous mode would play on through the
    // silence, so it is released here.
    if ((l->flags & 4) != 0 && ((l->flags & 8) != 0 || l->voice != nullptr)) {
        Voice_ReleaseNormal(l);
    }
}

// ---- Propagation ----

void Seq_UpdateChannelParams(SequenceChannel* c, bool volume_changed, bool frequency_changed) {
    SequencePlayer* p = c->player;
    if ((c->changes & kChangeVolume) != 0 || volume_changed) {
        // The three volumes are multiplied and the product squared: half volume comes out as a
        // quarter. A muted player's extra scale applies only to channels with behaviour bit 0x20,
        // and is squared along with the rest.
        float v = c->volume_scale * c->volume * p->applied_volume;
        if (p->muted && (c->mute_behaviour & 0x20) != 0) {
            v *= p->mute_volume_scale;
        }
        c->applied_volume = v * v;
    }
    if ((c->changes & kChangePan) != 0) {
        // Kept at 128 times the pan scale, so centre 64 with full weight 128 is 8192. The division
        // follows when the layer's share has been added.
        c->applied_pan = int32_t(c->pan) * c->pan_weight;
    }
    float factor = c->frequency_scale;
    if (frequency_changed) {
        factor *= p->frequency_scale;
        c->changes |= kChangeFrequency;
    }
    // Translates the configured set into change flags for new notes: bit 0x20 stands for pan, 0x40
    // for volume and 0x80 for frequency.
    const uint8_t full = gSeqFullChangeSet;
    const uint8_t full_changes = uint8_t(((full & 0x20) != 0 ? kChangePan : 0) | ((full & 0x40) != 0 ? kChangeVolume : 0) |
                                         ((full & 0x80) != 0 ? kChangeFrequency : 0));
    for (SequenceLayer* l : c->layers) {
        // Layers without a voice are passed over and keep flag 0x80, so they still count as new
        // once they have one.
        if (l == nullptr || l->voice == nullptr) {
            continue;
        }
        uint8_t changes = c->changes;
        // For a new note the configured set takes the place of the channel's own changes, for this
        // layer only.
        if ((l->flags & 0x80) != 0) {
            l->flags &= 0x7F;
            changes = full_changes;
        }
        if ((changes & kChangeFrequency) != 0) {
            // Layers that gave up inherit bit 0x4000 play at the plain frequency of their note.
            l->applied_frequency = l->note_frequency * ((l->inherit & 0x4000) != 0 ? factor : 1.0f);
        }
        if ((changes & kChangeVolume) != 0 || volume_changed) {
            l->applied_velocity = l->velocity * ((l->inherit & 0x8000) != 0 ? c->applied_volume : 1.0f);
        }
        if ((changes & kChangePan) != 0) {
            // Weighted mean of layer and channel pan, with weights that add up to 128: channel pan
            // 64 with weight 32 and layer pan 0 gives 2048 >> 7 = 16. Weight 128 leaves only the
            // channel's pan.
            l->mixed_pan = (l->inherit & 0x80) != 0
                               ? uint8_t(((128 - int32_t(c->pan_weight)) * l->pan + c->applied_pan) >> 7)
                               : l->pan;
        }
    }
    // Cleared after the loop, since every layer has to see the same set of changes.
    c->changes = 0;
}
