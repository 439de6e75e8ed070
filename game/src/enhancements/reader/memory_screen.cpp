/*
 * Runs a panel as a per-frame state machine held in one static Screen. Each memory_screen_frame
 * call drops stale state, builds the list if none is prepared, turns pad input into a selection
 * and a fade direction, then steps the fade and posts a snapshot. The slow work, reading the
 * opponent table and registering pictures, happens while the list is built; the per-frame snapshot
 * looks up the memory records again but only uses pictures already registered. Opponent tables are
 * cached apart from the Screen, so dropping the list does not read them again.
 */
#include "enhancements/reader/memory_screen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "data/session.h"
#include "data/species.h"
#include "enhancements/reader/battle_reader.h"
#include "enhancements/battle/battle_stat_exp.h"
#include "enhancements/debug_menus/debug_battle.h"
#include "enhancements/castle/glc_extra.h"
#include "kernel/archive.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/rom.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "kernel/input.h"
#include "pending/pending.h"
#include "host/enhancements/Cards.h"
#include "host/enhancements/EnhancementSettings.h"
#include "host/enhancements/Mailboxes.h"
#include "host/enhancements/TrainerMemory.h"
#include "host/lang/lang.h"
#include "host/runtime/clock.h"
#include "sound/game_sound.h"

namespace {

constexpr uint64_t kStaleTicks = 9375000;  // 200 ms of the game's clock
constexpr int kTables = 82;
constexpr int kMaxTrainers = 8;
// Trainer picture keys are index | file << 8 with at most 8 and 16 bits, so they end at 0xFFFFFF.
// Creature keys start just above that, and the two kinds cannot collide in the picture store.
constexpr int32_t kCreaturePictureKey = 0x1000000;

// The position runs from 0 (closed) to in + out (fully open): the first part opens the panel, the
// rest fades its contents in. Direction 1 raises it and 0 lowers it.
struct Fade {
    uint8_t in;
    uint8_t out;
    uint8_t position;
    uint8_t direction;
};

// Without a key (keyed false) the trainer still takes a row, but RecordOf finds no record for it.
// A picture of -1 means none.
struct Trainer {
    TrainerKey key;
    bool keyed;
    int32_t picture;
};

struct Screen {
    bool prepared = false;
    uint64_t last = 0;
    Fade fade{8, 6, 0, 0};
    int count = 0;
    int selected = 0;
    Trainer trainers[kMaxTrainers]{};
};
Screen g;

struct TableRecord {
    int16_t count;  // 0 not read, -1 not available
    uint8_t groups[kMaxTrainers];
};
// Static storage starts at zero, which is the "not read" count, so no set-up is needed.
TableRecord g_tables[kTables];

// The selection and the trainers stay as they were: with a count of 0 nothing reads them, and
// Prepare sets both before the next use.
void Drop() {
    g.prepared = false;
    g.count = 0;
    g.fade.position = 0;
    g.fade.direction = 0;
}

// The table's trainer count and each trainer's text group, read once; records are read only
// inside the table's entry (and its heap block), which is freed again.
const TableRecord& Table(int table) {
    TableRecord& t = g_tables[table];
    if (t.count != 0) return t;
    // Set before anything can fail, so a missing archive or an empty table is remembered as not
    // available instead of being read again on each visit.
    t.count = -1;
    RomArchive* archive = Archive_Open(RomTable_GetOffset(11), 0, 1, 0);
    if (archive == nullptr) return t;
    auto* bytes = static_cast<const uint8_t*>(dbg_battle_table(archive, table));
    if (bytes != nullptr) {
        uint32_t size = Heap_GetBlockSize(bytes);
        // The heap block can be larger than the entry it holds. The entry's own size is the
        // tighter bound, taken only when the archive confirms that this block is that entry.
        if (uint32_t(table) < archive->count && archive->entries[table].size < size &&
            Archive_PeekEntry(archive, uint32_t(table)) == bytes) {
            size = archive->entries[table].size;
        }
        // Byte 0 is the trainer count and the records start at byte 4. The count is cut to the
        // records that fit whole, then to kMaxTrainers: a count byte of 7 in an entry with room
        // for three and a half records gives 3.
        int n = size >= 4 ? bytes[0] : 0;
        int whole = size >= 4 ? int((size - 4) / kTrainerRecordBytes) : 0;
        if (n > whole) n = whole;
        if (n > kMaxTrainers) n = kMaxTrainers;
        if (n >= 1) {
            t.count = int16_t(n);
            for (int i = 0; i < n; i++) t.groups[i] = bytes[4 + kTrainerRecordBytes * i + 3];
        }
        Heap_Free(const_cast<uint8_t*>(bytes));
    }
    Archive_Close(archive);
    return t;
}

// An archive of the shared asset context's slot, opened for the moment when the context lacks it;
// the slot is given back as it was.
class ArchiveForNow {
public:
    ArchiveForNow(int slot, int archive) : slot_(slot) {
        CommonAssets* common = Archive_GetCommon();
        // A slot that is already filled is left alone: opened_ stays null, and the destructor then
        // neither clears the slot nor closes an archive it did not open.
        if (common != nullptr && common->archives[slot] == nullptr) {
            opened_ = Archive_Open(RomTable_GetOffset(uint32_t(archive)), 0, 1, 0);
            common->archives[slot] = opened_;
        }
    }
    ~ArchiveForNow() {
        if (opened_ == nullptr) return;
        // The slot is cleared before the archive is closed, so the shared context never points at
        // a closed archive.
        if (CommonAssets* common = Archive_GetCommon()) common->archives[slot_] = nullptr;
        Archive_Close(opened_);
    }
    // A copy would close the same archive a second time.
    ArchiveForNow(const ArchiveForNow&) = delete;
    ArchiveForNow& operator=(const ArchiveForNow&) = delete;

private:
    int slot_;
    RomArchive* opened_ = nullptr;
};

// The picture file and index that the tags of the text group's first entry set; false without.
bool TrainerPictureOf(int group, int32_t* file, int32_t* index) {
    const int32_t messages = 76 + group;
    *file = -1;
    *index = -1;
    Heap_PushRegion(HeapTag("tmsg"));
    if (Msg_LoadFile(messages) != 0) {
        if (const char* text = Msg_Get(messages, 0)) Text_ScanTags(file, index, text);
        Msg_UnloadFile(messages);
    }
    Heap_PopRegion(HeapTag("tmsg"));
    if (enh_log_enabled()) {
        std::fprintf(stderr, "[enh] trainer text group %u: picture %d / %d\n", unsigned(group), *file, *index);
    }
    // These limits are what lets the pair be packed into one key without overlap, 16 bits of file
    // above 8 bits of index.
    return *file >= 0 && *file <= 0xFFFF && *index >= 0 && *index <= 255;
}

void PutPicture(int32_t key, const uint8_t* pixels, int32_t width, int32_t height) {
    // Room for 4096 texels, so width x height must not exceed that: TrainerPicture checks for 64 x
    // 64 at most and the creatures' pictures are 40 x 40. Being static keeps 16 KiB off the stack,
    // but each call overwrites the pixels of the one before.
    static uint32_t rgba[64 * 64];
    memory_picture_rgba(pixels, width * height, rgba);
    enh_picture_put(key, rgba, width, height);
}

// The trainer's picture (index | file << 8) from archive 15, registered once; -1 without one.
int32_t TrainerPicture(int group) {
    int32_t file = -1;
    int32_t index = -1;
    if (!TrainerPictureOf(group, &file, &index)) return -1;
    // For example, file 0x12 and index 5 give 0x1205.
    const int32_t key = index | file << 8;
    if (enh_picture_known(key)) return key;
    void* read = nullptr;
    {
        ArchiveForNow archive(kSlotArchive15, 15);
        read = Sprite_ReadFromRom(nullptr, file, index);
    }
    auto* image = static_cast<SpriteImage*>(read);
    if (image == nullptr) return -1;
    const int32_t w = Sprite_GetWidth(image);
    const int32_t h = Sprite_GetHeight(image);
    // The picture store takes 16-bit RGBA texels: another format or a short image is left out.
    const bool rgba16 = Sprite_GetFormat(image) == 0 && Sprite_GetPixelSize(image) == 2 &&
                        Sprite_GetPixelBytes(image) >= uint32_t(w * h * 2);
    if (rgba16 && w >= 1 && w <= 64 && h >= 1 && h <= 64) {
        PutPicture(key, static_cast<const uint8_t*>(Sprite_GetPixels(image)), w, h);
        if (enh_log_enabled()) {
            std::fprintf(stderr, "[enh] trainer picture 0x%x / %d: %dx%d\n", unsigned(file), index, w, h);
        }
    }
    Heap_Free(image);
    // Asking the store covers both a picture left out above and one it did not take. A failure is
    // not remembered, so the next building of the list tries again.
    return enh_picture_known(key) ? key : -1;
}

// The 40 x 40 pictures of the creatures the trainer showed, registered once each.
void CreaturePictures(const TrainerMemoryRecord& r) {
    static uint8_t picture[kCreaturePictureBytes];
    // Asked once to see whether there is any work and again inside the loop, so a species that
    // appears in two entries is not loaded again once its first picture is registered.
    auto wanted = [](uint8_t species) {
        return species != 0 && species < 252 && !enh_picture_known(kCreaturePictureKey + species);
    };
    const int count = std::min<int>(r.count, 6);
    // Leaves before the three archives are touched when every picture is already registered, the
    // usual case on a later visit.
    if (std::none_of(r.entries, r.entries + count, [&](const TrainerMemoryEntry& e) { return wanted(e.species); })) {
        return;
    }
    ArchiveForNow pictures(kSlotPictures, 4);  // opened once for all the pictures still missing
    ArchiveForNow alternates(kSlotAltPictures, 17);
    ArchiveForNow forms(kSlotFormPictures, 18);
    for (int i = 0; i < count; i++) {
        const uint8_t species = r.entries[i].species;
        if (!wanted(species)) continue;
        if (Picture_LoadCreature(picture, species, 0, 0) != nullptr) {
            PutPicture(kCreaturePictureKey + species, picture, 40, 40);
        }
    }
}

void Prepare() {
    // Set first, so a build that ends with no trainers is not repeated every frame; only a Drop
    // allows another.
    g.prepared = true;
    g.selected = 0;
    g.count = 0;
    g.fade = {8, 6, 0, 0};
    const SessionRecord* session = Session_GetCurrent();
    TrainerKey key{};
    const TableRecord* t = nullptr;
    // The key of trainer 0 serves as the test that the session has a round to list; without it no
    // table is read and the list stays empty.
    if (session != nullptr && reader_memory_key(&key, 0)) {
        int table = Session_ModeToTable(session->mode, session->room, session->flags & kSessionSecondRound);
        if (table >= 0 && table < kTables) t = &Table(table);
    }
    for (int i = 0; t != nullptr && i < t->count; i++) {
        Trainer& trainer = g.trainers[i];
        trainer.keyed = reader_memory_key(&trainer.key, i);
        trainer.picture = -1;
        const TrainerMemoryRecord* r = trainer.keyed ? tm_find(enh_memory(), trainer.key) : nullptr;
        // A trainer without a record keeps its row, with no picture. Below, the portrait needs
        // kTmMet and the team's pictures need kTmTeamSeen, so nothing is loaded that Publish would
        // not show.
        if (r == nullptr) continue;
        if ((r->flags & kTmMet) != 0) trainer.picture = TrainerPicture(t->groups[i]);
        if ((r->flags & kTmTeamSeen) != 0) CreaturePictures(*r);
    }
    // A table that is not available has a count of -1, which must not reach the snapshot or the
    // modulo in memory_screen_frame.
    g.count = t != nullptr && t->count > 0 ? t->count : 0;
    if (enh_log_enabled()) {
        std::fprintf(stderr, "[enh] memory screen: mode 0x%x division %d round2 %d, %d trainers\n",
                     session != nullptr ? unsigned(session->mode) : ~0u, session != nullptr ? int(key.division) : 0,
                     session != nullptr ? int(session->flags & kSessionSecondRound) : -1, g.count);
    }
}

// One step per frame, held within 0 and in + out: with 8 and 6, opening or closing takes 14
// frames.
void StepFade() {
    int end = g.fade.in + g.fade.out;
    if (g.fade.direction == 1 && g.fade.position < end) g.fade.position++;
    if (g.fade.direction == 0 && g.fade.position > 0) g.fade.position--;
}

void Copy(char* out, size_t size, const char* text) {
    std::snprintf(out, size, "%s", text != nullptr ? text : "");
}

// Looked up on each use rather than kept, so the panel shows what the memory holds in this frame.
TrainerMemoryRecord* RecordOf(const Trainer& t) {
    return t.keyed ? tm_find(enh_memory(), t.key) : nullptr;
}

void Publish() {
    MemoryScreenSnapshot s{};
    const int end = g.fade.in + g.fade.out;
    s.open = g.fade.position > 0 ? 1 : 0;
    // With 8 and 6, position 4 gives opening 0.5 and fade 0, and position 11 gives opening 1 and
    // fade 3/6 = 0.5.
    s.opening = g.fade.position < g.fade.in ? float(g.fade.position) / float(g.fade.in) : 1.0f;
    s.fade = g.fade.position > g.fade.in ? float(g.fade.position - g.fade.in) / float(end - g.fade.in) : 0.0f;
    s.rows = g.count;
    s.chosen = g.selected;
    s.picture = -1;
    for (int i = 0; i < g.count; i++) {
        TrainerMemoryRecord* r = RecordOf(g.trainers[i]);
        bool met = r != nullptr && (r->flags & kTmMet) != 0;
        s.met[i] = met ? 1 : 0;
        if (met) game_text_to_utf8(r->name, int32_t(sizeof r->name), s.names[i], int32_t(sizeof s.names[i]));
    }
    const Trainer& chosen = g.trainers[g.selected];
    TrainerMemoryRecord* r = g.count > 0 ? RecordOf(chosen) : nullptr;
    if (r != nullptr && (r->flags & kTmMet) != 0) s.picture = chosen.picture;
    if (r != nullptr && (r->flags & kTmTeamSeen) != 0) {
        int16_t lower = 0;
        // Cast to uint16_t in the tm_get_speed call, -1 becomes 65535, so the starting bounds span
        // the whole 16-bit range.
        int16_t upper = -1;
        stat_exp_opponent_assumption(&lower, &upper);
        s.entries = r->count > 6 ? 6 : r->count;
        for (int i = 0; i < s.entries; i++) {
            const TrainerMemoryEntry& e = r->entries[i];
            MemoryScreenEntry& out = s.team[i];
            Copy(out.name, sizeof out.name, Msg_Get(0, e.species - 1));
            out.species = e.species;
            out.picture = enh_picture_known(kCreaturePictureKey + e.species) ? kCreaturePictureKey + e.species : -1;
            out.level = e.level;
            uint32_t range = 0;
            uint8_t base = uint8_t(Species_GetBaseStat(e.species, 3));
            // When no range can be worked out, speedKnown stays 0 from the zeroed snapshot.
            if (tm_get_speed(&e, base, uint16_t(lower), uint16_t(upper), &range)) {
                out.speedKnown = 1;
                out.speedLowest = stat_range_lowest(range);
                out.speedHighest = stat_range_highest(range);
            }
            Copy(out.item, sizeof out.item, e.item != 0 ? Item_GetName(e.item) : "");
            for (int k = 0; k < 4; k++) {
                uint16_t move = e.moves[k];
                // Type 18 stays for an empty slot, whose text is empty, and for a move shown as
                // "-".
                out.moveTypes[k] = 18;
                if (move == 0) continue;
                // Bit k of seenMoves belongs to slot k: a value of 5 reveals slots 0 and 2 and
                // leaves "-" in the other two if they hold a move. Numbers from 252 up also give
                // "-" and are never used as a text index.
                if (move >= 252 || (e.seenMoves >> k & 1) == 0) {
                    Copy(out.moves[k], sizeof out.moves[k], "-");
                    continue;
                }
                Copy(out.moves[k], sizeof out.moves[k], Msg_Get(6, move - 1));
                out.moveTypes[k] = uint8_t(reader_type_index(Move_GetType(move)));
            }
        }
    }
    enh_post_memory_screen(s);
}

}  // namespace

void memory_picture_rgba(const uint8_t* pixels, int32_t count, uint32_t* out) {
    for (int32_t i = 0; i < count; i++) {
        // Joining the two bytes by hand gives the same value on any host byte order. Bytes F8 01
        // make 0xF801: red 31 becomes 255, green and blue are 0, the low bit sets alpha, and the
        // result is 0xFF0000FF.
        uint16_t v = uint16_t(pixels[2 * i] << 8 | pixels[2 * i + 1]);
        uint32_t r = (v >> 11 & 31) * 255 / 31;
        uint32_t g5 = (v >> 6 & 31) * 255 / 31;
        uint32_t b = (v >> 1 & 31) * 255 / 31;
        uint32_t a = (v & 1) != 0 ? 255 : 0;
        out[i] = r | g5 << 8 | b << 16 | a << 24;
    }
}

int32_t memory_screen_frame(int32_t player) {
    uint64_t now = clock_get_time();
    // Checked before g.last is renewed, since the gap between two calls is the only sign that the
    // screen was left. Dropping also closes a panel that was open then.
    if (g.prepared && now - g.last > kStaleTicks) Drop();
    g.last = now;
    if (!enh_trainer_memory_enabled() || player < 0 || player > 3) {
        Drop();
        return 0;
    }
    if (!g.prepared) Prepare();
    // With no trainers the buttons stay with the screen below and no snapshot is posted.
    if (g.count == 0) return 0;
    const uint16_t pressed = Input_Pressed(player);
    const uint16_t repeat = Input_Repeated(player);
    int used = 0;
    const int end = g.fade.in + g.fade.out;
    if (g.fade.position > 0) {
        // Input is obeyed only when fully open. During the fade either way, presses do nothing
        // here but are still taken from the screen below.
        if (g.fade.direction == 1 && g.fade.position == end) {
            if (pressed & (0x4000 | 0x0002 | 0x0001)) {
                g.fade.direction = 0;
                Sound_PlayEventEffect(kSoundEventBack);
            } else if (repeat & (0x0800 | 0x0008)) {
                // Adding count - 1 instead of subtracting 1 keeps the value from going negative:
                // with 7 trainers, row 0 goes to 6.
                g.selected = (g.selected + g.count - 1) % g.count;
                Sound_PlayEventEffect(kSoundEventCursor);
            } else if (repeat & (0x0400 | 0x0004)) {
                g.selected = (g.selected + 1) % g.count;
                Sound_PlayEventEffect(kSoundEventCursor);
            }
        }
        used = 1;
    } else if (pressed & 0x000F) {
        g.fade.direction = 1;
        Sound_PlayEventEffect(kSoundEventConfirm);
        used = 1;
    }
    // The screen below gets none of the buttons the panel used: that changes the pad's record.
    if (InputPad* pad = Input_PlayerPad[player]; used && pad != nullptr) {
        pad->pressed = 0;
        pad->repeat = 0;
    }
    // Stepping before posting lets the opening press show at once: position 0 becomes 1 and the
    // snapshot is already open.
    StepFade();
    Publish();
    return used;
}

int32_t memory_screen_count(int32_t* selected) {
    *selected = g.selected;
    return g.prepared ? g.count : 0;
}

int32_t memory_screen_position() {
    return g.fade.position;
}

void memory_screen_list_for_tests(const TrainerKey* keys, int32_t count, bool open) {
    g = Screen{};
    g.prepared = true;
    // A fresh time keeps the next memory_screen_frame from dropping this list as stale.
    g.last = clock_get_time();
    g.count = count < 0 ? 0 : count > kMaxTrainers ? kMaxTrainers : count;
    for (int i = 0; i < g.count; i++) g.trainers[i] = {keys[i], true, -1};
    // Position 14 is 8 + 6, fully open, so the next frame already accepts browsing.
    if (open) g.fade = {8, 6, 14, 1};
}

void memory_screen_reset_for_tests() {
    g = Screen{};
    std::memset(g_tables, 0, sizeof g_tables);
}
