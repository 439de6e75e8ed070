// The battle's dedicated players: move sounds on player 1 (sequences of ten moves each), creature
// cries on player 3 (sampled cries from the cartridge's cry records turned into channel input, or
// Game Boy cries rendered by the register emulation through the cry feed), and the stage's sound
// events on player 2. Beside them the species lines of the announcer and the positioned effect
// source of the effect player.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "battle_records/battle_records.h"
#include "battle_records/beam_phase.h"
#include "game_link.h"
#include "pending/pending.h"
#include "host/runtime/rt_env.h"
#include "sound/commentary.h"
#include "sound/commentary_view.h"
#include "sound/driver.h"
#include "sound/engine.h"
#include "sound/game_sound.h"
#include "sound/gb_sound.h"
#include "sound/sound_commands.h"

using SoundCmd::FadeOut;
using SoundCmd::Port;
using SoundCmd::StartSequence;
using SoundCmd::Volume;

// State shared by the cry, move, Game Boy and stage code below, reached there through M(). The
// sequence numbers it remembers let a second sound from the same sequence skip the load or start
// step.
MoveSoundState gMoveSounds;

namespace {

// Cartridge address of the cry data. The big-endian word at +4 gives the species table's offset
// from this address.
constexpr uint32_t kCryBlock = 0x154F190;
// Upper limit for one species' record. Each cache slot must hold this many bytes, because the
// whole slot is cleared before a read.
constexpr uint32_t kCryRecordMax = 160;

// The feed's work area: the emulation's state, then its three output buffers.
alignas(16) uint8_t g_gb_work[kGbCryStateSize + 3 * kGbCryBufferSize];
// Aligned start of the work area, null until GbCry_Start has run. GbCry_FeedSamples returns null
// while it is null.
uint8_t* g_gb_base;

// The Game Boy cry instrument's host records: instrument 0 of font 7 while Game Boy cries play.
struct GbInstrument {
    FontInstrument instrument;
    SampleRecord sample;
    SampleLoop loop;
    uint8_t envelope[8];
};
// Static because its address goes into the audio command queue, and its own records point at each
// other, so it must neither move nor go out of scope.
GbInstrument g_gb_instrument;

MoveSoundState& M() {
    return gMoveSounds;
}

// Cartridge words are big-endian. Building them byte by byte works at any alignment and on any
// host byte order.
uint32_t Be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Hold counter of player 3. A started sampled cry sets it to 1; stopping a cry or playing a move
// sound sets it to 0.
int32_t& CryTimer() {
    return *Sound_HoldCounter(3);
}
int32_t& MoveTimer() {
    return *Sound_HoldCounter(1);
}

// Accepts 300 beside the ordinary range because Cry_Play folds 279 and 300 into 300, which has a
// cache identity of its own.
bool ValidCrySpecies(int32_t species) {
    return (species >= 1 && species <= 251) || species == 300;
}

bool InList(int32_t v, std::initializer_list<int32_t> list) {
    return std::find(list.begin(), list.end(), v) != list.end();
}

// Zero entries in the table are skipped, so species 0 can't match one.
bool HasVariants(int32_t species) {
    for (uint16_t s : gCryVariantSpecies) {
        if (s != 0 && s == species) {
            return true;
        }
    }
    return false;
}

// Sends one input number to the move sequence on player 1 and sets that player's hold counter.
// StageInput, its counterpart for player 2, leaves the counters alone.
void MoveInput(uint32_t channel, uint32_t value) {
    Port(1, channel, 0, value & 0xFF);
    MoveTimer() = 1;
}

void StageInput(uint32_t channel, uint32_t value) {
    Port(2, channel, 0, value);
}

// Reads a species' cry record (at most 160 bytes) into a cache buffer; the size read.
uint32_t ReadCryRecord(int32_t species, uint8_t* buffer) {
    uint8_t entry[8];
    // The table has a 4-byte head, then 8 bytes per species: record offset and size. Species 25 is
    // read at 4 + 8 * 24 = 196. The record offset counts from the table, not from the cry block.
    AudioRom_Read(M().speciesTable + 4 + 8 * uint32_t(species - 1), entry, sizeof entry);
    const uint32_t size = std::min(Be32(entry + 4), kCryRecordMax);
    // Clears what an earlier species left in the slot. Cry_Play relies on this for cached records,
    // where it checks against 160 bytes because the real size isn't kept.
    std::memset(buffer, 0, kCryRecordMax);
    if (size != 0) {
        AudioRom_Read(M().speciesTable + Be32(entry), buffer, size);
    }
    // Byte 1 serves as a flag: 0 means the variant offsets are still big-endian. Cry_Play converts
    // them once and sets it to 1.
    buffer[1] = 0;
    return size;
}

}  // namespace

// ---- Sampled cries ----

void Cry_InitTable() {
    // Must run before the first sampled cry, since ReadCryRecord addresses everything from
    // speciesTable.
    uint8_t header[4];
    AudioRom_Read(kCryBlock + 4, header, sizeof header);
    M().speciesTable = kCryBlock + Be32(header);
}

// The fade handed to player 3 is three times the argument, so the 20 from FadeCries becomes 60.
void Cry_Stop(int32_t time) {
    CryTimer() = 0;
    FadeOut(3, uint32_t(time * 3));
}

void Cry_ResetCache() {
    MoveSoundState& m = M();
    // Sampled cry sequences are 35 to 39, so 0 matches none and the next cry counts as a sequence
    // change.
    m.loadedCrySequence = 0;
    m.cacheSpecies[0] = m.cacheSpecies[1] = 0;
    // 255 is neither side, so the first cry afterwards counts as coming from the other side.
    m.lastCrySide = 255;
}

void Cry_SetLoadedSequence(int32_t sequence) {
    M().loadedCrySequence = sequence;
}

// Returns the slot, -1 for a species that can't be cached, or -2 for a valid one that isn't
// cached. Cry_ReserveCacheEntry tells the two negatives apart; Cry_Play treats both as a miss.
int32_t Cry_FindCached(int32_t species) {
    if (!ValidCrySpecies(species)) {
        return -1;
    }
    for (int32_t i = 0; i < 2; i++) {
        if (M().cacheSpecies[i] == species) {
            return i;
        }
    }
    return -2;
}

// Picks a slot without claiming it; the caller must write cacheSpecies after filling the slot. An
// existing entry or an empty slot comes first, and only then do the two slots take turns being
// replaced.
int32_t Cry_ReserveCacheEntry(int32_t species) {
    MoveSoundState& m = M();
    const int32_t found = Cry_FindCached(species);
    if (found != -2) {
        return found;
    }
    for (int32_t i = 0; i < 2; i++) {
        if (m.cacheSpecies[i] == 0) {
            return i;
        }
    }
    const int32_t i = m.cacheNext;
    m.cacheNext ^= 1;
    return i;
}

void Cry_PlayAnnouncerVariant(int32_t variant) {
    static constexpr int16_t kLines[9] = {256, 263, 262, 258, 259, 264, 261, 265, 260};
    // Stored even when no line is spoken, because line kinds 5 and 6 later test it for 2 or more.
    M().announcerVariant = variant;
    if (variant >= 2 && variant <= 10) {
        Announcer_PlaySpeciesLine(kLines[variant - 2], 10);
    }
}

// Finds the species' record in the cache or reads it, takes the variant's list of value ranges,
// and starts the first range that contains value. If a check fails or no range matches, no new cry
// starts, though the current one may already have been cut.
void Cry_Play(int32_t side, int32_t species, int32_t variant, int32_t kind, int32_t value) {
    MoveSoundState& m = M();
    if ((side != 0 && side != 1) || !port_audio_enabled()) {
        return;
    }
    if (species >= 254 && species <= 278) {
        species = 201;
    }
    const bool special = species == 279 || species == 300;
    if (special) {
        species = 300;
    } else if (species < 1 || species > 251) {
        return;
    }
    // The special case borrows species 1's record but is cached under 300, so it doesn't share a
    // slot with the real species 1.
    const int32_t record_species = special ? 1 : species;
    if (special && gCommentary.moveUserMove != 251) {
        Cry_PlayAnnouncerVariant(variant);
        CryTimer() = 0;
        FadeOut(3, 0);
    } else if (!(variant == 0 && side != m.lastCrySide)) {
        // Reached unless this is a variant 0 cry from the other side. Such a cry leaves the
        // current one sounding until a matching range is found below.
        CryTimer() = 0;
        FadeOut(3, 0);
    }
    // Runs after the fade decision above, which therefore uses the variant as requested, not the
    // one substituted here.
    if ((kind == 1 || kind == 2) && !HasVariants(species)) {
        variant = 0;
    }
    int32_t entry = Cry_FindCached(species);
    uint32_t size = kCryRecordMax;
    if (entry < 0) {
        entry = Cry_ReserveCacheEntry(species);
        size = ReadCryRecord(record_species, m.cache[entry]);
        // An empty record leaves the slot marked free, so the failed read can't later pass for a
        // cache hit.
        m.cacheSpecies[entry] = uint16_t(size != 0 ? species : 0);
        if (size == 0) {
            return;
        }
    }
    uint8_t* record = m.cache[entry];
    // Record layout: byte 0 is the variant count, byte 1 the conversion flag, and 4-byte list
    // offsets start at byte 4. The check below allows at most 39 variants, as 4 + 4 * 39 = 160.
    const uint32_t variants = record[0];
    if (variant < 0 || uint32_t(variant) >= variants || 4 + 4 * variants > kCryRecordMax) {
        return;
    }
    // Converts in place just once per load; a second pass over a cached record would swap the
    // offsets back on a little-endian host.
    if (record[1] == 0) {
        for (uint32_t i = 0; i < variants; i++) {
            const uint32_t offset = Be32(record + 4 + 4 * i);
            std::memcpy(record + 4 + 4 * i, &offset, 4);
        }
        record[1] = 1;
    }
    uint32_t list;
    std::memcpy(&list, record + 4 + 4 * variant, 4);
    if (list >= size) {
        return;
    }
    // A list is a count followed by 3-byte entries: low, high and input number. A list at 12 with
    // 5 entries ends at 12 + 1 + 15 = 28, which must not exceed the size.
    const uint32_t count = record[list];
    if (list + 1 + 3 * count > size) {
        return;
    }
    for (uint32_t i = 0; i < count; i++) {
        const uint8_t* e = record + list + 1 + 3 * i;
        const int32_t low = e[0], high = e[1];
        if (low > value || value > high) {
            continue;
        }
        // Fifty species share a sequence: 1 to 50 use 35, 51 to 100 use 36. Species 251 would
        // compute to 40, so it is put with 201 to 250 in 39.
        const int32_t sequence = record_species == 251 ? 39 : 35 + (record_species - 1) / 50;
        FadeOut(3, 0);
        if (sequence != m.loadedCrySequence) {
            AudioCmd_QueueInt(0xE3000000u, 0);
        }
        StartSequence(3, uint32_t(sequence));
        Volume(3, 0.63f);
        m.loadedCrySequence = sequence;
        // Distance from the top of the range, sent in two bytes with bit 7 set on the first. With
        // high 100 and value 40 it is 360, or 0x168, sent as 0x81 and 0x68. As both ends are
        // bytes, it can't exceed 1530.
        const uint32_t spread = uint32_t((high - value) * 6);
        Port(3, 0, 0, e[2]);
        Port(3, 0, 2, ((spread >> 8) | 0x80) & 0xFF);
        Port(3, 0, 3, spread & 0xFF);
        m.lastCrySide = uint8_t(side);
        CryTimer() = 1;
        return;
    }
}

// ---- Move sounds ----

bool Sound_MoveOverlapsCry(int32_t move) {
    if (move < 1 || move > 256) {
        return false;
    }
    // One bit per move, highest bit first: move 10 is bit 0x40 of byte 1. A set bit makes HitSound
    // leave a sounding cry alone.
    return (gMoveCryOverlapBits[(move - 1) >> 3] & (0x80 >> ((move - 1) & 7))) != 0;
}

// Schedules a fade for Sound_UpdateMoveFade to count down. A negative delay means none is pending.
void Sound_SetMoveFade(int32_t delay, int32_t time) {
    M().fadeDelay = delay;
    M().fadeTime = time;
}

void Sound_FadeOutMoveEffect(int32_t time) {
    // Mode 2 marks player 1 as playing move sounds. In any other mode the player is left
    // untouched.
    if (gEventEffects.player1_mode != 2) {
        return;
    }
    MoveTimer() = 0;
    FadeOut(1, uint32_t(time));
    // Forgetting the sequence makes the next move start it again, even if it belongs to the same
    // group of ten.
    M().loadedMoveSequence = -1;
}

void Sound_StopMoveEffect() {
    Sound_FadeOutMoveEffect(180);
}

void Sound_UpdateMoveFade() {
    MoveSoundState& m = M();
    if (m.fadeDelay < 0) {
        return;
    }
    // The fade fires when the count passes below zero, so a delay of 20 fires on the 21st call.
    // The count then stays negative, which keeps it from firing again.
    m.fadeDelay--;
    if (m.fadeDelay < 0) {
        Sound_FadeOutMoveEffect(m.fadeTime);
        m.fadeTime = 0;
    }
}

void Sound_SendMoveStop() {
    Port(1, 0, 5, 1);
}

namespace {

void FadeCries() {
    Cry_Stop(20);
}

// Kinds 0 and 2: the move's own sound on channel 0 (the final default differs).
void HitSound(int32_t move, int32_t species, uint32_t base, uint32_t fallback) {
    // Comes before the special moves below, so those fade the cry too unless their overlap bit is
    // set.
    if (!Sound_MoveOverlapsCry(move)) {
        FadeCries();
    }
    if (move == 45 || move == 46) {
        if (species != 300) {
            Announcer_PlaySpeciesLine(species, 0);
        }
        MoveInput(0, base + 1);
    } else if (move == 122) {
        MoveInput(0, base + (InList(species, {42, 90, 92, 94, 173}) ? 2 : 1));
    } else if (move == 133) {
        // This move sounds through the stage player: event 40 sends input 30 on channel 1 of
        // player 2, and player 1 gets no input.
        Sound_SendStageEvent(40, 0);
    } else if ((move == 53 || move == 83) && species == 6) {
        // A move owns inputs base + 1 to base + 7. Move 53 has base 14, so this sends 21, the last
        // one before move 54's inputs begin.
        MoveInput(0, base + 7);
    } else {
        MoveInput(0, base + fallback);
    }
}

// Ends a move's sound in one of four ways: fade at once, fade after a delay, leave it running, or
// send a stop. All but the immediate fade then send the closing input on channel 1.
void ReleaseSound(int32_t move, uint32_t base) {
    if (InList(move, {43, 134, 184})) {
        Sound_FadeOutMoveEffect(90);
        return;
    }
    if (InList(move, {48, 95, 103})) {
        Sound_FadeOutMoveEffect(180);
        return;
    }
    int32_t delay = -1;
    if (InList(move, {13, 16, 75, 93, 94, 108, 114, 123, 127, 129, 137, 139, 149, 170, 181, 196, 243})) {
        delay = 40;
    } else if (move == 173 || move == 229) {
        delay = 20;
    } else if (move == 239 || move == 250) {
        delay = 55;
    } else if (move == 18 || move == 193) {
        delay = 60;
    } else if (move == 180) {
        delay = 90;
    }
    if (delay >= 0) {
        // A delayed fade replaces the stop input, so the sound carries on until
        // Sound_UpdateMoveFade ends it. The moves listed next get neither.
        Sound_SetMoveFade(delay, 180);
    } else if (!InList(move, {11, 12, 46, 47, 54, 57, 77, 78, 79, 120, 128, 142, 147, 153, 171, 174, 177, 186, 195,
                               201, 212, 217, 230})) {
        Sound_SendMoveStop();
    }
    MoveInput(1, base + 4);
}

}  // namespace

// Turns move and kind into a sequence and an input number. It folds special species and moves,
// swaps the kind for some moves by side, makes sure the right sequence is on player 1, and then
// dispatches on the final kind.
void Sound_PlayMoveEffect(int32_t move, int32_t species, int32_t kind) {
    MoveSoundState& m = M();
    if (species == 279) {
        species = 300;
    } else if (species >= 254 && species <= 278) {
        species = 201;
    }
    // Move 300 plays with move 1's sounds but is kept from the announcer call.
    const bool placeholder = move == 300;
    const int32_t mv = placeholder ? 1 : move;
    if (mv < 1 || mv > 251) {
        return;
    }
    if (!placeholder && (kind == 0 || kind == 2) && gSceneMusic.sceneKind != 4) {
        Announcer_OnMoveSound(gCommentary.moveUserSide, move, species);
    }
    const bool dragon = species == 76 || species == 232 || species == 241;
    // Kinds 3, 4, 15 and 16 pick other inputs of the same move. For move 205 side 1 gets input
    // base + 7 or base + 2, and the other side base + 6 or base + 1; the first of each pair is for
    // the three species above.
    if (gCommentary.moveUserSide == 1) {
        if (kind == 0 || kind == 2) {
            if (InList(mv, {49, 121, 177, 217, 246, 247})) {
                kind = 3;
            } else if (mv == 205) {
                kind = dragon ? 16 : 3;
            }
        } else if (kind == 1 && (mv == 177 || mv == 246)) {
            kind = 4;
        }
    } else if (mv == 205 && (kind == 0 || kind == 2)) {
        kind = dragon ? 15 : 0;
    }
    // Ten moves share a sequence with seven inputs each: move 53 gives sequence 15 and base 14.
    // Move 251 would fall in sequence 35, so it is appended to 34 after move 250, whose base is
    // 63, giving base 70.
    const int32_t sequence = mv == 251 ? 34 : 10 + (mv - 1) / 10;
    const uint32_t base = mv == 251 ? 70 : uint32_t(7 * ((mv - 1) % 10));
    CryTimer() = 0;
    // A move from the sequence already loaded just sends its input. The mode test catches player 1
    // having been taken over for something else while the remembered number still matches.
    if (sequence != m.loadedMoveSequence || gEventEffects.player1_mode != 2) {
        StartSequence(1, uint32_t(sequence));
        Volume(1, 0.585f);
        AudioCmd_Flush();
        for (int i = 0; i < 3; i++) {
            AudioCmd_QueueInt(0xF8000000u, 0);
        }
        m.loadedMoveSequence = sequence;
    }
    // Set before the dispatch because ReleaseSound may fade at once, and Sound_FadeOutMoveEffect
    // does nothing in other modes.
    gEventEffects.player1_mode = 2;
    switch (kind) {
        case 0: HitSound(mv, species, base, 1); break;
        case 2: HitSound(mv, species, base, 5); break;
        case 1: ReleaseSound(mv, base); break;
        case 3: FadeCries(); MoveInput(0, base + 2); break;
        case 4: FadeCries(); MoveInput(0, base + 3); break;
        // Lowers the volume to 0.707 of the starting 0.585, about 3 dB, and sends no input.
        case 5: Volume(1, 0.413595f); break;
        case 10:
            if (mv == 185) MoveInput(0, base + 6);
            break;
        case 11:
            if (mv == 168 || mv == 217) MoveInput(1, base + 6);
            break;
        case 15: FadeCries(); MoveInput(0, base + 6); break;
        case 16: FadeCries(); MoveInput(0, base + 7); break;
        default: break;
    }
}

// ---- Game Boy cries ----

void* GbCry_WorkArea() {
    return g_gb_work;
}

// Rebuilds the host-side instrument from scratch and queues its address. The envelope is stored as
// big-endian 16-bit pairs, hence the byte array.
void GbCry_InstallInstrument() {
    GbInstrument& g = g_gb_instrument;
    g = GbInstrument{};
    static constexpr uint8_t kEnvelope[8] = {0x00, 0x01, 0x7D, 0x00, 0xFF, 0xFF, 0x00, 0x00};  // {1, 32000} {-1, 0}
    std::memcpy(g.envelope, kEnvelope, sizeof kEnvelope);
    g.loop.start = 0;
    g.loop.end = 65536;
    g.loop.count = 1;
    g.sample.bits = (4u << 1) | (0u << 4) | (1u << 6) | (1u << 7) | (512u << 8);
    g.sample.address = 0;
    g.sample.loop = &g.loop;
    g.sample.book = nullptr;
    g.instrument.relocated = 1;
    g.instrument.range_lo = 0;
    g.instrument.range_hi = 127;
    g.instrument.release = 240;
    g.instrument.envelope = g.envelope;
    g.instrument.normal = PitchedSample{&g.sample, 0.5f};
    AudioCmd_QueuePtr(0xE2000700u, &g.instrument);
}

void GbCry_Start(void* workArea) {
    if (!port_audio_enabled() || workArea == nullptr) {
        return;
    }
    MoveSoundState& m = M();
    // Rounds up to 16 bytes, which GbSnd_Init requires. The output buffers shift along with the
    // base, so an unaligned area needs up to 15 spare bytes.
    g_gb_base = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(workArea) + 15) & ~uintptr_t(15));
    m.gbBuffer = 0;
    GbSnd_Init(32000, g_gb_base);
    StartSequence(3, 3);
    AudioCmd_Flush();
    GbCry_InstallInstrument();
    Port(3, 0, 0, 0);
    GbDrv_Reset();
    // Set last: the feed returns null until this flag is up, so it can't render from a
    // half-prepared start.
    m.gbRunning = 1;
}

// Clearing the flag is enough to end the feed; the work area and its base stay in place for the
// next start.
void GbCry_Stop() {
    FadeOut(3, 0);
    M().gbRunning = 0;
}

void GbCry_PlaySpecies(int32_t species) {
    if (species >= 1 && species <= 251) {
        GbDrv_PlayCry(species - 1);
    }
}

// Returns the driver's channel mask, so any nonzero value means a cry is still sounding.
int32_t GbCry_IsPlaying() {
    return GbDrv_GetStatus();
}

bool GbCry_IsRunning() {
    return M().gbRunning != 0;
}

// Renders the next block into one of three buffers used in turn, so a returned block stays intact
// for the next two calls. Returns null when Game Boy cries aren't running.
void* GbCry_FeedSamples(const void*, int32_t count, int32_t restart, int32_t) {
    MoveSoundState& m = M();
    if (!m.gbRunning || g_gb_base == nullptr) {
        return nullptr;
    }
    int16_t* buffer = reinterpret_cast<int16_t*>(g_gb_base + kGbCryStateSize + m.gbBuffer * kGbCryBufferSize);
    m.gbBuffer = uint8_t((m.gbBuffer + 1) % 3);
    // Starts the emulation afresh in the same work area; the buffer rotation isn't reset.
    if (restart == 1) {
        GbSnd_Init(32000, g_gb_base);
    }
    // The request is cut to one buffer's capacity so that rendering can't run into the next
    // buffer.
    const int32_t rendered =
        GbSnd_Render(buffer, std::min<int32_t>(count, int32_t(kGbCryBufferSize / sizeof(int16_t))));
    if (rendered == -1) {
        return reinterpret_cast<void*>(-1);
    }
    return m.gbRunning ? buffer : nullptr;
}

// ---- Stage events ----

void Sound_SendStageEvent(int32_t kind, int32_t value) {
    MoveSoundState& m = M();
    const int32_t k = gSceneMusic.stageKind;
    const bool variant = gSceneMusic.stageEventVariant != 0;
    switch (kind) {
        case 0:
        case 3: {
            // Stage kinds 1 and 2 have their own values (with the output-mode-4 variant or not); 3-9 62-68.
            static constexpr int16_t kFirstKinds[2][2][2] = {{{1, 2}, {7, 8}}, {{52, 53}, {54, 55}}};
            // The table is indexed by event 3 or not, variant, then stage 1 or 2: event 0 on stage
            // 2 with the variant sends 8. Stages 3 to 9 ignore both and send 62 to 68.
            if (k >= 1 && k <= 9) {
                StageInput(0, uint32_t(k >= 3 ? 59 + k : kFirstKinds[kind == 3][variant][k - 1]));
            }
            return;
        }
        case 1:
            if (k == 1) StageInput(1, 3);
            if (k == 2) StageInput(1, 4);
            return;
        case 2:
            if (k == 1) StageInput(0, variant ? 9 : 5);
            if (k == 2) StageInput(0, variant ? 10 : 6);
            return;
        case 4:
            if (value != 0) {
                StageInput(1, 12);
            } else {
                StageInput(2, 11);
            }
            return;
        case 5: case 6: StageInput(2, uint32_t(13 + kind - 5)); return;
        case 7:
        case 12: {
            if (kind == 12 && (value == 279 || value == 300)) {
                StageInput(1, 25);
                return;
            }
            const int32_t species = CommentaryView::TableSpecies(value);
            if (species == 0) {
                return;
            }
            // Each species has a row of four bytes; event 7 uses the first and event 12 the
            // second. Values 0 to 2 count down from 17 or 24, so a 2 under event 7 sends 15, and
            // larger values are silent.
            const uint8_t b = gSpeciesStageBytes[4 * (species - 1) + (kind == 7 ? 0 : 1)];
            if (b < 3) {
                StageInput(1, uint32_t((kind == 7 ? 17 : 24) - b));
            }
            return;
        }
        case 8: case 9: case 10: case 11: StageInput(1, uint32_t(18 + kind - 8)); return;
        case 13: case 14: case 15: case 16: StageInput(1, uint32_t(26 + kind - 13)); return;
        case 17: case 18: StageInput(1, uint32_t(31 + kind - 17)); return;
        case 19: case 20: StageInput(1, uint32_t(34 + kind - 19)); return;
        // Goes to player 1 instead: the release sound of move 201, which is input 4 on channel 1
        // of sequence 30.
        case 21: Sound_PlayMoveEffect(201, 1, 1); return;
        case 22: case 23: case 24: case 25: StageInput(1, uint32_t(37 + kind - 22)); return;
        case 27: case 28: StageInput(0, uint32_t(42 + kind - 27)); return;
        case 29: case 30: case 31: case 32: StageInput(1, uint32_t(44 + kind - 29)); return;
        case 33: case 34: case 35: StageInput(1, uint32_t(49 + kind - 33)); return;
        case 36: case 37: StageInput(1, uint32_t(73 + kind - 36)); return;
        case 38: m.stageFlag = 0; StageInput(1, 33); return;
        case 39: m.stageFlag = 1; StageInput(2, 48); return;
        case 40: StageInput(1, 30); return;
        case 41: case 42: StageInput(0, uint32_t(70 + kind - 41)); return;
        case 45: StageInput(2, 76); return;
        case 46: case 47: StageInput(1, uint32_t(78 + kind - 46)); return;
        // Event 39 arms stageFlag and event 38 disarms it. An armed flag swallows one event 50;
        // otherwise event 50 sends 56.
        case 50:
            if (m.stageFlag) {
                m.stageFlag = 0;
            } else {
                StageInput(2, 56);
            }
            return;
        case 51: {
            static constexpr int16_t kValues[][2] = {{0, 61}, {1, 60}, {2, 59}, {3, 58}, {10, 57}};
            for (const auto& v : kValues) {
                if (v[0] == value) {
                    StageInput(1, uint32_t(v[1]));
                }
            }
            return;
        }
        case 52: StageInput(2, 69); return;
        case 60: StageInput(2, 72); return;
        case 61: StageInput(2, 77); return;
        case 70: StageInput(2, 75); return;
        default:
            // Events 100 to 106 send the inputs that event 0 sends on stages 3 to 9, whatever the
            // current stage. Other unlisted kinds, 26 among them, send 41.
            if (kind >= 100 && kind <= 106) {
                StageInput(0, uint32_t(62 + kind - 100));
            } else {
                StageInput(0, 41);
            }
            return;
    }
}

// Writes 1 to port 5 of the channel that the event's input went to: channel 0 for the first group,
// channel 1 for events 30 and 35. Other kinds are ignored.
void Sound_StopStageEvent(int32_t kind) {
    if (kind == 0 || kind == 26 || kind == 27 || kind == 28 || (kind >= 100 && kind <= 106)) {
        Port(2, 0, 5, 1);
    } else if (kind == 30 || kind == 35) {
        Port(2, 1, 5, 1);
    }
}

int32_t Sound_GetSpeciesStageByte(int32_t species, int32_t index) {
    if (species < 1 || species > 251 || index < 0 || index > 3) {
        return 0;
    }
    return gSpeciesStageBytes[4 * (species - 1) + index];
}

// ---- Species lines ----

void Announcer_PlaySpeciesLine(int32_t species, int32_t kind) {
    // With kind 10 the number is a line, so 254 to 278 must not be folded into species 201 there.
    if (species >= 254 && species <= 278 && kind != 10) {
        species = 201;
    } else if (species == 279) {
        species = 300;
    }
    const bool special = species == 300;
    if (!special && kind != 10 && (species < 1 || species > 251)) {
        return;
    }
    // Per-species delays, byte 0 for kinds 2 to 4 and byte 1 for kind 1. Numbers outside the table
    // give 0 instead of reading past it.
    auto announcer = [species](int i) -> int32_t {
        return species >= 1 && species <= 251 ? gSpeciesAnnouncerBytes[4 * (species - 1) + i] : 0;
    };
    // Line numbers here count from 1, while the announcer's queue takes them from 0.
    auto say = [](int32_t number, int32_t delay, int32_t volume) { Announcer_QueueLine(number - 1, delay, volume); };
    switch (kind) {
        case 0: say(special ? 257 : species, 0, 102); break;
        case 1:
            Sound_SendStageEvent(2, 0);
            if (special) {
                say(252, 3, 102);
            } else {
                say(species, announcer(1), 90);
            }
            break;
        case 2:
            if (special) say(257, 20, 77); else say(species, announcer(0), 77);
            break;
        case 3:
            Sound_SendStageEvent(1, 0);
            if (special) say(257, 20, 84); else say(species, announcer(0), 84);
            break;
        case 4:
            if (!gEventEffects.cry_line_flag) {
                Sound_SendStageEvent(2, 0);
            }
            if (special) say(256, 27, 102); else say(species, announcer(0), 102);
            break;
        case 5:
            // Only the special species speaks under kinds 5 and 6, and only if the last variant
            // stored by Cry_PlayAnnouncerVariant was 2 or more.
            if (special && gCommentary.lastMove != 18 && gCommentary.lastMove != 46 && M().announcerVariant >= 2) {
                say(254, 3, 102);
            }
            break;
        case 6:
            if (special && M().announcerVariant >= 2) {
                say(255, 3, 102);
            }
            break;
        case 7: say(special ? 257 : species, 3, 38); break;
        case 8: say(special ? 257 : species, 7, 64); break;
        case 10: {
            int32_t delay = 10;
            switch (species) {
                case 252: delay = 12; break;
                case 253: case 259: delay = 10; break;
                case 254: case 255: delay = 17; break;
                case 256: delay = 19; break;
                case 257: delay = 23; break;
                case 258: case 264: delay = 0; break;
                case 260: case 262: delay = 5; break;
                case 261: delay = 3; break;
                case 263: delay = 26; break;
                case 265: delay = 16; break;
                default: break;
            }
            say(species, delay, 102);
            break;
        }
        default: say(special ? 257 : species, 0, 90); break;
    }
}

// ---- The effect source ----

EffectSourceResult Sound_SetEffectSource(int32_t index, int32_t angle, int32_t distance) {
    // The table is a flat array with four numbers per source, which is why the count is divided by
    // 4.
    constexpr int32_t kRecords = int32_t(sizeof gSoundEffectSources / sizeof gSoundEffectSources[0] / 4);
    if (index < 0 || index >= kRecords) {
        return {63, 0};
    }
    int32_t* r = &gSoundEffectSources[4 * index];
    // A negative distance switches the source off: pan returns to 63, while depth and level keep
    // their last values.
    if (distance < 0) {
        r[0] = 0;
        r[1] = 63;
        return {r[1], r[2]};
    }
    const float theta = float(angle - 0x4000) * gSoundEffectSourceAngleScale / 32768.0f;
    uint32_t bits;
    std::memcpy(&bits, &theta, sizeof bits);
    beam_predict_set_phase(bits, 0x80024280u);
    // Angle 0x4000 gives theta 0, hence pan 64 and depth 0. The scaling can reach 128, so both are
    // capped at 127.
    const int32_t pan = std::min(127, int32_t(std::sin(theta) * 64.0f + 64.0f));
    const int32_t depth = std::min(127, int32_t(-std::cos(theta) * 64.0f + 64.0f));
    // Level falls in a straight line to 0 at 30000: a distance of 15000 gives 0.5, stored as
    // 16384.
    const float e = distance > 30000 ? 0.0f : float(30000 - distance) / 30000.0f;
    r[1] = pan;
    r[2] = depth;
    r[3] = int32_t(32768.0f * e);
    const BattleSetupFields* setup = gBattle.setup;
    // Only source 2 on stage 9, under weather other than 1 and 3, is sent to the audio side from
    // here. Other sources just have their record updated for later readers.
    if (gSceneMusic.stageKind == 9 && index == 2 && setup != nullptr && setup->weather != 1 && setup->weather != 3) {
        AudioCmd_QueueByte(0x03020200u, uint32_t(pan));
        AudioCmd_QueueByte(0x12020200u, uint32_t(depth));
        AudioCmd_QueueFloat(0x01020200u, e);
    }
    return {pan, depth};
}

// Dropping the base as well keeps the feed silent until GbCry_Start runs again. The players' hold
// counters aren't part of this state and keep their values.
void sound_moves_reset_for_tests() {
    gMoveSounds = MoveSoundState{};
    g_gb_base = nullptr;
}
