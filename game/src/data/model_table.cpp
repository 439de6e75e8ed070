/*
 * Keeps the model rows in memory and derives scales, offsets, names and hue shifts from them.
 * ModelDb_Load fills gModelTable from the cartridge and swaps it to host order; ModelDb_Save swaps
 * a copy back. The getters and setters reach a row through Species_ToTableIndex, so one mapping
 * decides which numbers share a row. The hue functions at the end combine a row's colour range
 * with a creature's names and trainer id.
 */
#include "data/model_table.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "kernel/assets.h"
#include "kernel/dma.h"
#include "kernel/heap.h"
#include "kernel/rom.h"
#include "data/creature.h"
#include "data/data_hooks.h"
#include "kernel/strings.h"
#include "pending/pending.h"
#include "host/enhancements/HdqShiny.h"
#include "host/runtime/rt_env.h"

// Static storage starts zeroed, so before a successful load a model with a row reads scale 0, not
// the default 1.0.
ModelTableRow gModelTable[kModelTableRows];
float gModelDefaultOffset[3];

namespace {

RtCachedSwitch<bool> g_trace_models([] { return rt_env_present("PORT_TRACE_MODELS"); });

ModelTableRow* Row(int32_t model) {
    // Several models can share the row returned: setting a value for model 254 also changes model
    // 201 and the numbers up to 278, and 279 shares with 25.
    const int32_t i = Species_ToTableIndex(model);
    return i >= 0 ? &gModelTable[i] : nullptr;
}

int32_t RoundHalfAway(float v) {
    return int32_t(std::round(v));
}

// Between the cartridge's big-endian rows and host order (the same swap both ways; the height
// and pose bytes are single bytes).
void SwapRows(ModelTableRow* rows) {
    for (int32_t i = 0; i < kModelTableRows; i++) {
        ModelTableRow& r = rows[i];
        r.scale = int16_t(__builtin_bswap16(uint16_t(r.scale)));
        r.alt_hue = int32_t(__builtin_bswap32(uint32_t(r.alt_hue)));
        r.range_low = __builtin_bswap16(r.range_low);
        r.range_high = __builtin_bswap16(r.range_high);
        r.offset = __builtin_bswap32(r.offset);
    }
}

}  // namespace

int32_t Species_ToTableIndex(int32_t model) {
    if (model >= 1 && model <= 253) {
        return model - 1;
    }
    if (model >= 254 && model <= 278) {
        return 200;
    }
    return model == 279 ? 24 : -1;
}

void ModelDb_UnpackOffset(uint32_t word, float out[3]) {
    // Each field is moved to the top of the word and shifted down as a signed value, which extends
    // its sign. x and z span -512 to 511, y spans -2048 to 2047.
    const auto v = int32_t(word);
    out[0] = float(v >> 22);
    out[1] = float(int32_t(word << 10) >> 20);
    out[2] = float(int32_t(word << 22) >> 22);
}

uint32_t ModelDb_PackOffset(const float offset[3]) {
    const auto x = uint32_t(RoundHalfAway(offset[0]));
    const auto y = uint32_t(RoundHalfAway(offset[1]));
    const auto z = uint32_t(RoundHalfAway(offset[2]));
    // The masks keep the sign bits of a negative y or z out of the fields above. The offset (1,
    // -2, 3) packs to 0x007FF803. Values beyond a field's range wrap: an x of 512 reads back as
    // -512.
    return (x << 22) | ((y << 10) & 0x3FFFFFu) | (z & 0x3FFu);
}

float ModelDb_GetScale(int32_t model) {
    const ModelTableRow* r = Row(model);
    return r != nullptr ? float(r->scale) / 100.0f : kModelDefaultScale;
}

int32_t ModelDb_GetOffset(int32_t model, float out[3]) {
    const ModelTableRow* r = Row(model);
    if (r == nullptr) {
        for (int i = 0; i < 3; i++) {
            out[i] = gModelDefaultOffset[i];
        }
        return 0;
    }
    ModelDb_UnpackOffset(r->offset, out);
    return 1;
}

int32_t ModelDb_GetHeightByte(int32_t model) {
    const ModelTableRow* r = Row(model);
    return r != nullptr ? r->height : 0;
}

int32_t ModelDb_GetPoseFrame(int32_t model) {
    const ModelTableRow* r = Row(model);
    return r != nullptr ? r->pose_frame : 0;
}

void ModelDb_SetScale(int32_t model, float scale) {
    if (ModelTableRow* r = Row(model)) {
        // The fraction is cut off, not rounded: 1.259 is stored as 125. The 16-bit field holds
        // scales up to 327.67.
        r->scale = int16_t(int32_t(scale * 100.0f));
    }
}

void ModelDb_SetOffset(int32_t model, const float offset[3]) {
    if (ModelTableRow* r = Row(model)) {
        r->offset = ModelDb_PackOffset(offset);
    }
}

void ModelDb_SetPoseFrame(int32_t model, int32_t frame) {
    if (ModelTableRow* r = Row(model)) {
        r->pose_frame = uint8_t(frame);
    }
}

void ModelDb_SetRange(int32_t model, int32_t which, int32_t value) {
    ModelTableRow* r = Row(model);
    if (r == nullptr || which < 0 || which > 1) {
        return;
    }
    (which == 0 ? r->range_low : r->range_high) = uint16_t(value);
}

void ModelDb_SetAltColorId(int32_t model, int32_t hue) {
    if (ModelTableRow* r = Row(model)) {
        r->alt_hue = hue;
    }
}

int32_t ModelDb_GetRange(int32_t model, int32_t which) {
    const ModelTableRow* r = Row(model);
    if (r == nullptr || which < 0 || which > 1) {
        return 0;
    }
    return which == 0 ? r->range_low : r->range_high;
}

int32_t ModelDb_GetAltColorKind(int32_t model) {
    const ModelTableRow* r = Row(model);
    if (r == nullptr) {
        return 0;
    }
    return r->alt_hue != -1 ? 2 : 1;
}

int32_t ModelDb_GetAltColorId(int32_t model) {
    const int32_t i = Species_ToTableIndex(model);
    // The row's number plus one is passed, not the model, so 254 to 278 ask as 201 and 279 asks as
    // 25.
    return i >= 0 ? int32_t(enh_hdq_shiny_color_id(i + 1, uint32_t(gModelTable[i].alt_hue))) : 0;
}

void ModelDb_Load() {
    const uint32_t tag = HeapTag("VXDB");
    Heap_PushRegion(tag);
    const uint32_t start = RomTable_GetOffset(kModelTableArchive);
    void* block = start != 0 ? Rom_LoadFile(start, start + kModelTableBytes, 0, 0) : nullptr;
    // The size is checked because the copy below takes the full 4048 bytes, 253 rows of 16,
    // whatever the block holds.
    const bool read = block != nullptr && Heap_GetBlockSize(block) >= kModelTableBytes;
    if (read) {
        // The rows are copied out while the heap region is still pushed; the block is not touched
        // after the pop.
        std::memcpy(gModelTable, block, kModelTableBytes);
        SwapRows(gModelTable);
    }
    Heap_PopRegion(tag);
    if (g_trace_models.Get()) {
        const ModelTableRow& first = gModelTable[0];
        if (read) {
            std::fprintf(stderr,
                         "[models] model table: %d rows from ROM 0x%X; model 1: scale %d, pose frame %u, range %u-%u\n",
                         kModelTableRows, unsigned(start), int(first.scale), unsigned(first.pose_frame),
                         unsigned(first.range_low), unsigned(first.range_high));
        } else {
            std::fprintf(stderr, "[models] model table: not read (ROM-table entry %d at 0x%X)\n", kModelTableArchive,
                         unsigned(start));
        }
    }
}

void ModelDb_Save() {
    const uint32_t start = RomTable_GetOffset(kModelTableArchive);
    if (start == 0) {
        return;
    }
    alignas(16) static ModelTableRow cartridge[kModelTableRows];
    std::memcpy(cartridge, gModelTable, sizeof cartridge);
    SwapRows(cartridge);
    Dma_WriteCart(cartridge, start, start + kModelTableBytes);
}

const char* Text_GetSpeciesName(int32_t model) {
    const int32_t i = Species_ToTableIndex(model);
    return i >= 0 ? Msg_Get(0, i) : nullptr;
}

namespace {

void CopyText(char (&out)[16], const char* text, size_t limit) {
    size_t n = 0;
    // The limit lets a record field without a zero byte be read no further than its own size, and
    // 15 leaves room for the terminator. A null text gives an empty one.
    for (; text != nullptr && n < limit && n < 15 && text[n] != 0; n++) {
        out[n] = text[n];
    }
    out[n] = 0;
}

int32_t GameHue(const CreatureRecord* r, int32_t range_species) {
    // The range ends are stored unsigned; the cast restores negative ones, so 0xFFF6 becomes -10.
    const int32_t lo = int16_t(ModelDb_GetRange(range_species, 0));
    const int32_t hi = int16_t(ModelDb_GetRange(range_species, 1));
    char name[16], nickname[16];
    CopyText(name, Text_GetSpeciesName(r->species), 15);
    CopyText(nickname, r->nickname, sizeof r->nickname);
    // The name compared is that of the record's own species, even when the range comes from
    // another one. Species 235 and creatures still carrying their species name get no shift.
    if (r->species == 235 || Str_Compare(nickname, name) == 0) {
        return 0;
    }
    // The sum wraps at 8 bits and ignores the order of the characters, so it is stable for a
    // creature until its nickname, trainer name or id changes.
    uint8_t sum = uint8_t(r->trainer_id + (r->trainer_id >> 8));
    for (size_t i = 0; i < sizeof r->nickname && r->nickname[i] != 0; i++) {
        sum = uint8_t(sum + uint8_t(r->nickname[i]));
    }
    for (size_t i = 0; i < sizeof r->trainer_name && r->trainer_name[i] != 0; i++) {
        sum = uint8_t(sum + uint8_t(r->trainer_name[i]));
    }
    // The sum picks a point between the ends, in steps of 1/64: 0 gives the low end and 255 the
    // high end. With a range of -10 to 20 and a sum of 128, the result is -640 + 963 = 323.
    return lo * 64 + ((hi - lo) * int32_t(sum) * 64) / 255;
}

}  // namespace

int32_t Model_GetHueShiftFor(const CreatureRecord* record, int32_t species) {
    // The hook receives the game's hue and its answer is what counts. Shifting as unsigned keeps
    // the low 16 bits of a negative value: -640 becomes 0xFD800000.
    return int32_t(uint32_t(DataHooks_HueModelValue(record, species, GameHue(record, species))) << 16);
}

int32_t Model_GetHueShift(const CreatureRecord* record) {
    return Model_GetHueShiftFor(record, record->species);
}
