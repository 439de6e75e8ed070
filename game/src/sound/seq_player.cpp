// The sequence players: the per-update order, the tempo, the script machine that players,
// channels and layers share (reads checked against the sequence's loaded data, the control-flow
// commands), the player command set, fades and the volume propagation.
#include <cstdio>
#include <cstring>

#include "game_link.h"
#include "host/SoundSettings.h"
#include "sound/driver.h"
#include "sound/engine.h"

namespace {

// Upper bound is inclusive of the end address, so a request for 0 bytes exactly at the end passes
// while a read of 1 byte there fails. A player without sequence data fails every check.
bool InData(const SequencePlayer* p, const uint8_t* at, uint32_t bytes) {
    return p->seq_data != nullptr && at >= p->seq_data && at + bytes <= p->seq_data + p->seq_size;
}

// Index 0-5 of a player of the set, -1 for the built-in one.
int32_t PlayerIndex(const SequencePlayer* p) {
    for (int32_t i = 0; i < 6; i++) {
        if (Sound_Player(i) == p) {
            return i;
        }
    }
    return -1;
}

// Moves the script to an address counted from the start of the sequence data. A bad address leaves
// pc where it was and raises the outside flag, which the script loop turns into disabling the
// player.
void Jump(SequencePlayer* p, SeqScriptState* st, uint32_t address) {
    uint8_t* target = Seq_DataAt(p, address, 1);
    if (target == nullptr) {
        st->outside = 1;
        return;
    }
    st->pc = target;
}

void Push(SeqScriptState* st) {
    // Scripts use at most four levels; a fifth push is not taken.
    if (st->depth < 4) {
        st->stack[st->depth++] = st->pc;
    }
}

} // namespace

// ---- The script machine ----

uint8_t Seq_ReadByte(SequencePlayer* player, SeqScriptState* state) {
    // The outside flag is sticky: once it is set, reads return 0 and pc stops moving. A command
    // can therefore read all its arguments first and test the flag once afterwards.
    if (state->outside || !InData(player, state->pc, 1)) {
        state->outside = 1;
        return 0;
    }
    return *state->pc++;
}

// Big-endian, returned signed. Bytes FF FE give -2, which suits relative offsets; callers that
// want an address cast back to uint16_t and get 0xFFFE.
int16_t Seq_ReadU16(SequencePlayer* player, SeqScriptState* state) {
    const uint32_t hi = Seq_ReadByte(player, state);
    const uint32_t lo = Seq_ReadByte(player, state);
    return int16_t(uint16_t(hi << 8 | lo));
}

// One byte for values 0 to 127, two bytes (top bit of the first set) for values up to 0x7FFF.
// Bytes 81 10 give 0x0100 + 0x10 = 272; the mask removes the marker bit after the shift.
uint16_t Seq_ReadVarLength(SequencePlayer* player, SeqScriptState* state) {
    const uint32_t b1 = Seq_ReadByte(player, state);
    if ((b1 & 0x80) == 0) {
        return uint16_t(b1);
    }
    const uint32_t b2 = Seq_ReadByte(player, state);
    return uint16_t(((b1 << 8) & 0x7FFF) + b2);
}

// Turns an address relative to the start of the data into a pointer, or null unless the requested
// bytes lie inside the data. With bytes = 0 only the address itself is checked, and the end
// address is accepted.
uint8_t* Seq_DataAt(SequencePlayer* player, uint32_t address, uint32_t bytes) {
    if (player->seq_data == nullptr || address + bytes > player->seq_size) {
        return nullptr;
    }
    return player->seq_data + address;
}

// Entries are big-endian 16-bit addresses counted from the start of the sequence data, not from
// the table. Index 2 reads table bytes 4 and 5, and 01 20 there leads to data offset 0x120. Both
// the entry and the first byte of its target must be inside the data, otherwise the result is
// null.
uint8_t* Seq_TableTarget(SequencePlayer* player, const uint8_t* table, int32_t index) {
    if (table == nullptr || index < 0 || !InData(player, table + 2 * index, 2)) {
        return nullptr;
    }
    const uint8_t* entry = table + 2 * index;
    return Seq_DataAt(player, uint32_t(entry[0]) << 8 | entry[1], 1);
}

// The table is indexed from 0xA0, so opcode must not be lower. The low two bits of its byte give
// the number of arguments; bits 0x80, 0x40 and 0x20 mark the first, second and third as 16 bits
// wide. A byte of 0x42 would mean two arguments, one byte followed by one word. Arguments that are
// not present stay 0.
void Seq_ReadArguments(SequencePlayer* player, SeqScriptState* state, int32_t opcode, int32_t args[3]) {
    const uint8_t info = gSeqArgumentTable[opcode - 0xA0];
    args[0] = args[1] = args[2] = 0;
    const int32_t n = info & 3;
    for (int32_t i = 0; i < n; i++) {
        const bool wide = (info & (0x80 >> i)) != 0;
        args[i] = wide ? int32_t(uint16_t(Seq_ReadU16(player, state))) : int32_t(Seq_ReadByte(player, state));
    }
}

// Control flow shared by all script kinds. Returns 0 to go on with the next command, a positive
// number of ticks to wait, or -1 when the script has ended. Bad targets are reported only through
// st->outside, so the caller must test that flag before using the result.
int32_t Seq_RunFlowCommand(SequencePlayer* player, SeqScriptState* st, int32_t opcode, int32_t arg) {
    switch (opcode) {
        case 0xF2:
        case 0xF3:
        case 0xF4: {
            const bool take = opcode == 0xF4 || (opcode == 0xF2 ? st->value < 0 : st->value == 0);
            if (take) {
                // The offset is a signed byte counted from pc after the arguments were read: 0xFC
                // goes 4 bytes back from the next command.
                uint8_t* target = st->pc + int8_t(arg);
                if (!InData(player, target, 1)) {
                    st->outside = 1;
                } else {
                    st->pc = target;
                }
            }
            return 0;
        }
        case 0xF5:
            if (st->value >= 0) {
                Jump(player, st, uint32_t(arg));
            }
            return 0;
        // Drops the innermost level without jumping, so a script can leave a loop or a call early
        // and run on from here.
        case 0xF6:
            if (st->depth > 0) {
                st->depth--;
            }
            return 0;
        case 0xF7:
            if (st->depth > 0) {
                // Loop end. The count drops after the body has run, so a count of 3 runs the body
                // three times: 2 and 1 go back to the saved start, 0 drops the level and falls
                // through.
                if (--st->loop_count[st->depth - 1] != 0) {
                    st->pc = st->stack[st->depth - 1];
                } else {
                    st->depth--;
                }
            }
            return 0;
        case 0xF8:
            // The count is stored before Push raises the depth, so that it shares its index with
            // the saved pc. At full depth neither is written, which keeps both arrays inside their
            // four slots.
            if (st->depth < 4) {
                st->loop_count[st->depth] = uint8_t(arg);
            }
            Push(st);
            return 0;
        case 0xF9:
            if (st->value < 0) {
                Jump(player, st, uint32_t(arg));
            }
            return 0;
        case 0xFA:
            if (st->value == 0) {
                Jump(player, st, uint32_t(arg));
            }
            return 0;
        case 0xFB: Jump(player, st, uint32_t(arg)); return 0;
        case 0xFC:
            // The push has to come before the jump: pc still points behind the call here, and that
            // is the return address.
            Push(st);
            Jump(player, st, uint32_t(arg));
            return 0;
        // A length of 0 comes back as 0 and so means going on at once, not waiting.
        case 0xFD: return Seq_ReadVarLength(player, st);
        case 0xFE: return 1;
        default:
            // Return from a call while levels are open; at depth 0 there is nothing to return to
            // and the script is over.
            if (st->depth == 0) {
                return -1;
            }
            st->pc = st->stack[--st->depth];
            return 0;
    }
}

void Seq_ReportOutside(SequencePlayer* player) {
    std::fprintf(stderr, "[audio] sequence %d: script outside its data\n", int(player->seq_id));
}

// ---- Players ----

SequencePlayer* Seq_BuiltInPlayer() {
    return &gSoundEngine.builtin_player;
}

SequenceChannel* Seq_BuiltInChannel() {
    return &gSoundEngine.builtin_channel;
}

// Stops the channels and clears the voice pool even when the player is already disabled, because
// the reset functions rely on that part. The changes to the load states happen only on the step
// from enabled to disabled.
void Seq_DisablePlayer(SequencePlayer* player) {
    SoundEngineState& s = gSoundEngine;
    for (SequenceChannel* c : player->channels) {
        if (Seq_ChannelIsReal(c)) {
            Seq_DisableChannel(c);
        }
    }
    VoicePool_Clear(&player->pool);
    if (!player->enabled) {
        return;
    }
    // Must be read before finished is set below. It is true when the call came through
    // Seq_FinishPlayer, and only then are the voices of the font released as well.
    const bool was_finished = player->finished != 0;
    player->enabled = 0;
    player->finished = 1;
    if (player->seq_id != 0xFF && SoundData_IsSequenceReady(player->seq_id)) {
        SoundData_SetSequenceState(player->seq_id, kLoadDiscardable);
    }
    const int32_t font = player->default_font;
    if (font != 0xFF && SoundData_IsFontReady(font)) {
        SoundData_SetFontState(font, kLoadMaybeDiscardable);
        if (was_finished) {
            AudioHeap_ReleaseVoicesOfFont(font);
        }
        // Points next at the other one of the first two entries when this player's font sits in
        // one of them.
        TemporaryCache& temp = s.caches[kFontTable].temporary;
        if (temp.entries[0].id == font) {
            temp.next = 1;
        } else if (temp.entries[1].id == font) {
            temp.next = 0;
        }
    }
}

void Seq_FinishPlayer(SequencePlayer* player) {
    player->finished = 1;
    Seq_DisablePlayer(player);
}

// Brings back the state a sequence expects at its start, but keeps volume, ports, muting and the
// channel pointers. The player is left disabled; whoever starts a sequence has to enable it.
void Seq_ResetPlayer(SequencePlayer* player) {
    Seq_DisablePlayer(player);
    player->finished = 0;
    // Clears the stop flag set by command 0xC6, which would otherwise keep the script from ever
    // running.
    player->flags &= uint8_t(~0x40u);
    player->fade_state = 1;
    player->policy = 0;
    // Commands 0xD1 and 0xD2 can leave these pointing into the old sequence's data, so they go
    // back to the built-in tables before other data is loaded.
    player->velocity_table = gSeqDefaultVelocities;
    player->gate_table = gSeqDefaultGateTimes;
    // The same value that tempo command 0xDD produces for an argument of 120, since 120 * 48 =
    // 5760.
    player->tempo = 5760;
    player->tempo_accumulator = 0;
    player->tempo_change = 0;
    player->transposition = 0;
    player->delay = 0;
    player->fade_timer = 0;
    player->stored_fade_time = 0;
    player->fade_volume = 1.0f;
    player->fade_velocity = 0.0f;
    player->mute_volume_scale = 0.5f;
    for (SequenceChannel* c : player->channels) {
        if (Seq_ChannelIsReal(c)) {
            Seq_InitChannel(c);
        }
    }
}

void Seq_InitPlayer(SequencePlayer* player) {
    SoundEngineState& s = gSoundEngine;
    // The slots need a valid channel before Seq_ResetPlayer below, which walks over them twice.
    // Real channels are put in later by Seq_AllocPlayerChannels, so running this function again
    // takes them out of the player.
    for (SequenceChannel*& c : player->channels) {
        c = &s.inert_channel;
    }
    player->enabled = 0;
    player->muted = 0;
    // Together with the reset below, which clears 0x40, this leaves no flag set.
    player->flags &= 0x40;
    // Fills the signed ports with -1, the same value that a read of port 0 or 1 leaves behind.
    std::memset(player->ports, 0xFF, sizeof player->ports);
    player->mute_behaviour = 0x60;
    player->volume = 1.0f;
    player->frequency_scale = 1.0f;
    player->host_scale = 0x8000;
    // The pool has to be set up before the reset, because the reset clears it through
    // Seq_DisablePlayer.
    VoicePool_Init(&player->pool);
    Seq_ResetPlayer(player);
}

void Seq_InitPlayers() {
    SoundEngineState& s = gSoundEngine;
    Seq_InitLayerFreeList();
    for (int32_t p = 0; p < 6; p++) {
        Seq_InitPlayer(Sound_Player(p));
    }
    SequencePlayer* b = &s.builtin_player;
    Seq_InitPlayer(b);
    SequenceChannel* c = &s.builtin_channel;
    std::memset(c, 0, sizeof *c);
    c->player = b;
    c->index = 0;
    VoicePool_Init(&c->pool);
    Seq_InitChannel(c);
    // Only after Seq_InitPlayer, which fills all slots with the inert channel. The built-in player
    // keeps that filler in slots 1 to 15.
    b->channels[0] = c;
    b->seq_id = 0xFF;
    b->default_font = 0xFF;
    b->seq_data = gSeqBuiltInSequence;
    b->seq_size = sizeof gSeqBuiltInSequence;
    b->script = SeqScriptState{};
    b->script.pc = b->seq_data;
    b->delay = 0;
    b->skip_ticks = 0;
    // Comes last because the initialisation above leaves the player disabled; by now its data,
    // script position and channel are in place.
    b->enabled = 1;
}

void Seq_AllocPlayerChannels(int32_t index) {
    SoundEngineState& s = gSoundEngine;
    SequencePlayer* p = Sound_Player(index);
    for (int32_t i = 0; i < 16; i++) {
        auto* c = static_cast<SequenceChannel*>(AudioPool_AllocZeroed(&s.misc_pool, sizeof(SequenceChannel)));
        // When the pool is exhausted the slot gets the inert channel instead of null, so the loops
        // over channels need no null test.
        if (c == nullptr) {
            p->channels[i] = &s.inert_channel;
            continue;
        }
        c->enabled = 0;
        c->player = p;
        c->index = uint8_t(i);
        VoicePool_Init(&c->pool);
        Seq_InitChannel(c);
        p->channels[i] = c;
    }
}

// Runs the given number of updates at once, without processing voices. They are updates and not
// script ticks: how many ticks they contain depends on the tempo. While skip_ticks is above 0,
// Seq_UpdatePlayerVolume leaves fades standing.
void Seq_SkipTicks(SequencePlayer* player, int32_t ticks) {
    player->skip_ticks = ticks;
    while (player->skip_ticks > 0) {
        Seq_ProcessPlayer(player);
        Seq_UpdatePlayerVolume(player);
        player->skip_ticks--;
    }
}

namespace {

// The command set of player scripts. Returns 0 to go on, 1 when the script waits or ended,
// 2 when the whole update ends at once.
int32_t RunPlayerScript(SequencePlayer* p) {
    SoundEngineState& s = gSoundEngine;
    SeqScriptState* st = &p->script;
    // Each pass runs one command. Opcodes from 0xF2 go to the shared flow commands, 0xC0 to 0xF1
    // act on the player, and those below 0xC0 carry a channel or port number in the low four bits.
    for (;;) {
        const int32_t op = Seq_ReadByte(p, st);
        if (st->outside) {
            Seq_ReportOutside(p);
            Seq_DisablePlayer(p);
            return 1;
        }
        if (op >= 0xF2) {
            int32_t args[3];
            Seq_ReadArguments(p, st, op, args);
            const int32_t r = Seq_RunFlowCommand(p, st, op, args[0]);
            if (st->outside) {
                Seq_ReportOutside(p);
                Seq_DisablePlayer(p);
                return 1;
            }
            if (r == 0) {
                continue;
            }
            // The script ended normally, so the player is disabled without a report.
            if (r == -1) {
                Seq_DisablePlayer(p);
                return 1;
            }
            p->delay = uint16_t(r);
            return 1;
        }
        if (op >= 0xC0) {
            switch (op) {
                case 0xC2:
                case 0xC3:
                case 0xCD: {
                    // The address is consumed even if the command then does nothing, or the next
                    // read would take argument bytes for an opcode. A value of -1 selects no
                    // entry.
                    const uint32_t address = uint16_t(Seq_ReadU16(p, st));
                    if (st->value == -1) {
                        break;
                    }
                    const uint8_t* table = Seq_DataAt(p, address, 0);
                    if (op == 0xC3) {
                        const uint8_t* entry = table != nullptr ? Seq_DataAt(p, address + 2 * uint32_t(int32_t(st->value)), 2) : nullptr;
                        if (entry == nullptr) {
                            st->outside = 1;
                            break;
                        }
                        // Bit i belongs to channel i. A mask of 0x0005 sets flag 8 on channels 0
                        // and 2 and clears it on the other real channels.
                        const uint32_t mask = uint32_t(entry[0]) << 8 | entry[1];
                        for (int32_t i = 0; i < 16; i++) {
                            SequenceChannel* c = p->channels[i];
                            if (Seq_ChannelIsReal(c)) {
                                c->flags = uint8_t((mask >> i) & 1 ? c->flags | 8 : c->flags & ~8u);
                            }
                        }
                        break;
                    }
                    // A table call at depth 3 is skipped as a whole, so this command never fills
                    // the fourth stack level.
                    if (op == 0xCD && st->depth == 3) {
                        break;
                    }
                    uint8_t* target = Seq_TableTarget(p, table, st->value);
                    if (target == nullptr) {
                        st->outside = 1;
                        break;
                    }
                    if (op == 0xCD) {
                        Push(st);
                    }
                    st->pc = target;
                    break;
                }
                case 0xC4: {
                    const int32_t which = Seq_ReadByte(p, st);
                    const int32_t seq = Seq_ReadByte(p, st);
                    // Tested here and not just at the end of the loop, so that zeros from failed
                    // reads do not start sequence 0.
                    if (st->outside) {
                        break;
                    }
                    const int32_t target = which == 0xFF ? p->number : which;
                    const bool self = which == 0xFF || which == p->number;
                    SoundData_StartSequence(target, seq);
                    // Starting a sequence on this same player replaces what is running, so the
                    // loop must not go on reading with the old script; 2 also skips the channels
                    // for this tick.
                    if (self) {
                        return 2;
                    }
                    break;
                }
                // The argument has no effect, but must be read to keep pc in step.
                case 0xC5: Seq_ReadU16(p, st); break;
                // Seq_ProcessPlayer stops at this flag before the script and the channels, so the
                // player stays halted until a reset clears it.
                case 0xC6: p->flags |= 0x40; return 2;
                // Writes into the loaded sequence data, so a script can change its own later
                // arguments. With value 3 and an added byte of 0x10, the byte at the address
                // becomes 0x13. The change stays in the loaded data after the script ends.
                case 0xC7: {
                    const int32_t add = Seq_ReadByte(p, st);
                    const uint32_t address = uint16_t(Seq_ReadU16(p, st));
                    uint8_t* at = Seq_DataAt(p, address, 1);
                    if (at == nullptr) {
                        st->outside = 1;
                        break;
                    }
                    *at = uint8_t(st->value + add);
                    break;
                }
                // The result is kept as a signed byte, so value 5 minus 7 gives -2 and the
                // branches on a negative value are taken. This serves as a comparison.
                case 0xC8: st->value = int8_t(st->value - Seq_ReadByte(p, st)); break;
                case 0xC9: st->value = int8_t(st->value & Seq_ReadByte(p, st)); break;
                case 0xCC: st->value = int8_t(Seq_ReadByte(p, st)); break;
                case 0xCE: {
                    const uint32_t n = Seq_ReadByte(p, st);
                    const uint32_t r = s.random / 4;
                    // n = 6 gives 0 to 5; n = 0 gives a full random byte, read as -128 to 127.
                    st->value = int8_t(n == 0 ? r & 0xFF : r % n);
                    break;
                }
                case 0xD0: p->policy = Seq_ReadByte(p, st); break;
                case 0xD1:
                case 0xD2: {
                    const uint32_t address = uint16_t(Seq_ReadU16(p, st));
                    // All 16 bytes must be inside the data. The player keeps the pointer and makes
                    // no copy, so the table is valid only as long as the sequence stays loaded.
                    const uint8_t* table = Seq_DataAt(p, address, 16);
                    if (table == nullptr) {
                        st->outside = 1;
                        break;
                    }
                    (op == 0xD1 ? p->gate_table : p->velocity_table) = table;
                    break;
                }
                case 0xD3: p->mute_behaviour = Seq_ReadByte(p, st); break;
                case 0xD4: p->muted = 1; break;
                case 0xD5: p->mute_volume_scale = float(int8_t(Seq_ReadByte(p, st))) / 127.0f; break;
                case 0xD6: Seq_ReadU16(p, st); break;
                case 0xD7: {
                    const uint32_t mask = uint16_t(Seq_ReadU16(p, st));
                    for (int32_t i = 0; i < 16; i++) {
                        SequenceChannel* c = p->channels[i];
                        if ((mask >> i) & 1 && Seq_ChannelIsReal(c)) {
                            // Hands the player's present settings to the chosen channels; later
                            // changes to the player need another such command to reach them.
                            c->font_id = p->default_font;
                            c->mute_behaviour = p->mute_behaviour;
                            c->policy = p->policy;
                        }
                    }
                    break;
                }
                case 0xD9: p->volume = float(int8_t(Seq_ReadByte(p, st))) / 127.0f; break;
                case 0xDA: {
                    const int32_t mode = Seq_ReadByte(p, st);
                    const uint32_t time = uint16_t(Seq_ReadU16(p, st));
                    // Modes 0 and 1 only store the time for the next volume command 0xDB, and are
                    // ignored once a fade-out runs. Mode 2 starts the fade-out: from volume 1.0
                    // with time 100 the speed is -0.01 per update, and the player is disabled when
                    // the timer runs out.
                    if (mode == 0 || mode == 1) {
                        if (p->fade_state != 2) {
                            p->stored_fade_time = uint16_t(time);
                            p->fade_state = uint8_t(mode);
                        }
                    } else if (mode == 2) {
                        p->fade_timer = uint16_t(time);
                        p->fade_state = 2;
                        // A fade of no time stores no speed (the timer stays 0: the player plays on).
                        p->fade_velocity = time != 0 ? (0.0f - p->fade_volume) / float(time) : 0.0f;
                    }
                    break;
                }
                case 0xDB: {
                    const int32_t volume = Seq_ReadByte(p, st);
                    // The byte is already read, but a running fade-out is not turned round by a
                    // new volume.
                    if (p->fade_state == 2) {
                        break;
                    }
                    // State 1, set by a reset or by fade mode 1, means that the volume rises from
                    // silence. With a stored time of 50 and a volume of 127 it grows by 0.02 per
                    // update; with no stored time it jumps to the target.
                    if (p->fade_state == 1) {
                        p->fade_state = 0;
                        p->fade_volume = 0.0f;
                    }
                    p->fade_timer = p->stored_fade_time;
                    const float target = float(volume) / 127.0f;
                    if (p->fade_timer != 0) {
                        p->fade_velocity = (target - p->fade_volume) / float(p->fade_timer);
                    } else {
                        p->fade_volume = target;
                    }
                    break;
                }
                case 0xDC: p->tempo_change = int16_t(int8_t(Seq_ReadByte(p, st)) * 48); break;
                case 0xDD: {
                    int32_t tempo = int32_t(Seq_ReadByte(p, st)) * 48;
                    // Kept between 1 and tempo_conversion, because Seq_ProcessPlayer gives at most
                    // one tick per update.
                    if (tempo > s.tempo_conversion) {
                        tempo = s.tempo_conversion;
                    }
                    p->tempo = uint16_t(tempo < 1 ? 1 : tempo);
                    break;
                }
                case 0xDE: p->transposition = int16_t(p->transposition + int8_t(Seq_ReadByte(p, st))); break;
                case 0xDF: p->transposition = int8_t(Seq_ReadByte(p, st)); break;
                case 0xEF:
                    Seq_ReadU16(p, st);
                    Seq_ReadByte(p, st);
                    break;
                case 0xF0: VoicePool_Clear(&p->pool); break;
                case 0xF1: VoicePool_Fill(&p->pool, Seq_ReadByte(p, st)); break;
                default: break;
            }
        } else {
            const int32_t n = op & 0x0F;
            SequenceChannel* c = p->channels[n];
            // There are ports for numbers 0 to 7 only; with 8 to 15 the port commands still read
            // their arguments but do nothing else.
            int8_t* port = n < 8 ? &p->ports[n] : nullptr;
            switch (op >> 4) {
                // 0 while the channel is running and 1 once it is not, ready for the branches that
                // test for zero.
                case 0x0: st->value = Seq_ChannelIsReal(c) && c->enabled ? 0 : 1; break;
                case 0x4:
                    if (Seq_ChannelIsReal(c)) {
                        Seq_DisableChannel(c);
                    }
                    break;
                case 0x5:
                    if (port != nullptr) {
                        st->value = int8_t(st->value - *port);
                    }
                    break;
                case 0x6: {
                    const int32_t kind = Seq_ReadByte(p, st);
                    const int32_t item = Seq_ReadByte(p, st);
                    if (port != nullptr && !st->outside) {
                        SoundData_ScriptLoad(kind, item, port);
                    }
                    break;
                }
                case 0x7:
                    if (port != nullptr) {
                        *port = st->value;
                    }
                    break;
                case 0x8:
                    if (port != nullptr) {
                        st->value = *port;
                        // Ports 0 and 1 are emptied by reading, so a number left there is seen
                        // once. The other ports keep their value.
                        if (n < 2) {
                            *port = -1;
                        }
                    }
                    break;
                case 0x9:
                case 0xA: {
                    const int32_t arg = Seq_ReadU16(p, st);
                    // 0xA0 and up take a signed offset from the byte after the argument, 0x90 to
                    // 0x9F an address from the start of the data.
                    uint8_t* target = op >= 0xA0 ? st->pc + arg : Seq_DataAt(p, uint16_t(arg), 1);
                    if (target == nullptr || !InData(p, target, 1)) {
                        st->outside = 1;
                        break;
                    }
                    Seq_StartChannel(p, n, target);
                    break;
                }
                case 0xB: {
                    const int32_t seq = Seq_ReadByte(p, st);
                    const uint32_t address = uint16_t(Seq_ReadU16(p, st));
                    uint8_t* at = Seq_DataAt(p, address, 1);
                    if (at == nullptr) {
                        st->outside = 1;
                        break;
                    }
                    if (port != nullptr) {
                        SoundData_SlowLoadSequence(seq, at, port);
                    }
                    break;
                }
                default: break;
            }
        }
        // Common exit for the commands above, which only set the flag and break.
        if (st->outside) {
            Seq_ReportOutside(p);
            Seq_DisablePlayer(p);
            return 1;
        }
    }
}

} // namespace

void Seq_ProcessPlayer(SequencePlayer* player) {
    SoundEngineState& s = gSoundEngine;
    SequencePlayer* p = player;
    if (!p->enabled) {
        return;
    }
    // Tested on every update, since the data could be gone since the last one.
    if (!SoundData_IsSequenceReady(p->seq_id) || !SoundData_IsFontReady(p->default_font)) {
        Seq_DisablePlayer(p);
        return;
    }
    if (p->seq_id != 0xFF) {
        SoundData_SetSequenceState(p->seq_id, kLoadComplete);
    }
    if (p->default_font != 0xFF) {
        SoundData_SetFontState(p->default_font, kLoadComplete);
    }
    // Stops before the tempo is counted, so the script stands still and later resumes at the same
    // place. The 0x60 set by Seq_InitPlayer lacks this bit, so by default a muted player runs on.
    if (p->muted && (p->mute_behaviour & 0x80) != 0) {
        return;
    }
    // Each update adds the tempo, and a tick falls due when the sum reaches tempo_conversion. If
    // that were 20000, a tempo of 5760 would reach 23040 on the fourth update, tick once and carry
    // 3040 over, so no time is lost. The limit on the sum keeps it to one tick per update.
    int32_t sum = int32_t(p->tempo) + p->tempo_change;
    if (sum > s.tempo_conversion) {
        sum = s.tempo_conversion;
    }
    p->tempo_accumulator = uint16_t(p->tempo_accumulator + sum);
    if (p->tempo_accumulator < uint16_t(s.tempo_conversion)) {
        return;
    }
    p->tempo_accumulator = uint16_t(p->tempo_accumulator - s.tempo_conversion);
    p->tick_count++;
    if ((p->flags & 0x40) != 0) {
        return;
    }
    // A wait of 3 counts down to 2, then to 1, and the script runs on the third tick. Channels are
    // processed during the wait too.
    if (p->delay >= 2) {
        p->delay--;
    } else {
        p->recompute_volume = 1;
        if (RunPlayerScript(p) == 2) {
            return;
        }
    }
    // After the player's script, so channels it has just started get their first tick in this same
    // update.
    for (SequenceChannel* c : p->channels) {
        if (Seq_ChannelIsReal(c) && c->enabled) {
            Seq_ProcessChannel(c);
        }
    }
}

void Seq_UpdatePlayerVolume(SequencePlayer* player) {
    SequencePlayer* p = player;
    if (p->fade_timer != 0 && p->skip_ticks == 0) {
        p->fade_volume += p->fade_velocity;
        p->fade_volume = p->fade_volume < 0.0f ? 0.0f : p->fade_volume > 1.0f ? 1.0f : p->fade_volume;
        p->recompute_volume = 1;
        // The end of a fade-out disables the player; other fades simply stay at the volume
        // reached.
        if (--p->fade_timer == 0 && p->fade_state == 2) {
            Seq_DisablePlayer(p);
            return;
        }
    }
    // The players' volume categories in the sound settings block (port_sound_volume_scale,
    // library port_sound_settings): 0 music for players 0 and 2, 1 effects for players 1 and 5,
    // 2 voices for players 3 and 4.
    static constexpr int32_t kCategory[6] = {0, 1, 0, 2, 2, 1};
    const int32_t index = PlayerIndex(p);
    // The built-in player has no index and always gets 0x8000, full volume, whatever the settings
    // say.
    const int32_t scale = index >= 0 ? port_sound_volume_scale(kCategory[index]) : 0x8000;
    // Remembering the last scale means a changed setting takes effect even while the script is
    // waiting.
    if (scale != p->host_scale) {
        p->host_scale = scale;
        p->recompute_volume = 1;
    }
    if (p->recompute_volume) {
        p->applied_volume = p->volume * p->fade_volume;
        // 0x8000 stands for 1.0 and needs no multiplication; 0x4000 halves the volume.
        if (p->host_scale <= 0x7FFF) {
            p->applied_volume *= float(p->host_scale) / 32768.0f;
        }
    }
    for (SequenceChannel* c : p->channels) {
        if (Seq_ChannelIsReal(c) && c->enabled) {
            Seq_UpdateChannelParams(c, p->recompute_volume != 0, (p->flags & 0x80) != 0);
        }
    }
    // Cleared only after the channels have been given the flag, or they would miss the new volume.
    p->recompute_volume = 0;
}

void Seq_ProcessPlayers() {
    SoundEngineState& s = gSoundEngine;
    for (int32_t i = 0; i < s.player_count && i < 6; i++) {
        SequencePlayer* p = Sound_Player(i);
        if (p->enabled) {
            Seq_ProcessPlayer(p);
            Seq_UpdatePlayerVolume(p);
        }
    }
    Seq_ProcessPlayer(&s.builtin_player);
    Seq_UpdatePlayerVolume(&s.builtin_player);
    // Voices come last, so that they are processed with what every player and channel has set in
    // this update.
    Voice_ProcessAll();
}
