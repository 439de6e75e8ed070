// The model table: one 16-byte row per creature model (scale, offset from the object's origin,
// the pose frame portraits show, the alternate-colour hue, the colour range of nicknamed
// creatures), 253 rows in host order. Model numbers 1 to 253 are rows 0 to 252, 254 to 278 (the
// lettered forms) use row 200, 279 row 24; 0 and numbers above 279 have no row and read the
// defaults (scale 1.0, the default offset, 0, a null name), and the setters leave them alone.
// The table is read once at start-up from the bytes that ROM-table entry 10 names (big-endian
// rows, brought to host order) by ModelDb_Load, run by Main_InitOnce; with PORT_TRACE_MODELS it
// prints one "[models] model table:" line, the rows and model 1's fields or "not read". The debug
// model editors may write it back.
#pragma once

#include <cstdint>

struct ModelTableRow {
    int16_t scale;  // x 100
    uint8_t height;
    uint8_t pose_frame;
    int32_t alt_hue;  // -1: none
    uint16_t range_low;
    uint16_t range_high;
    uint32_t offset;  // x bits 22-31, y bits 10-21, z bits 0-9, each signed
};
static_assert(sizeof(ModelTableRow) == 16);

constexpr int32_t kModelTableRows = 253;
extern ModelTableRow gModelTable[kModelTableRows];
// The offset of numbers without a row.
extern float gModelDefaultOffset[3];
// The scale of numbers without a row, in the model table and the portraits' pose tables alike:
// 1.0, the documented default.
constexpr float kModelDefaultScale = 1.0f;

int32_t Species_ToTableIndex(int32_t model);
void ModelDb_UnpackOffset(uint32_t word, float out[3]);
uint32_t ModelDb_PackOffset(const float offset[3]);

float ModelDb_GetScale(int32_t model);
// 1 with the row's offset, 0 with the default offset.
int32_t ModelDb_GetOffset(int32_t model, float out[3]);
int32_t ModelDb_GetHeightByte(int32_t model);
int32_t ModelDb_GetPoseFrame(int32_t model);
// which 0: the colour range's low end, 1: its high end; 0 for another which.
int32_t ModelDb_GetRange(int32_t model, int32_t which);
// 2 when the model has an alternate-colour hue, 1 when its colour tables are replaced, 0 without a row.
int32_t ModelDb_GetAltColorKind(int32_t model);
// The alternate-colour hue as the enhancements choose it (enh_hdq_shiny_color_id).
int32_t ModelDb_GetAltColorId(int32_t model);
void ModelDb_SetScale(int32_t model, float scale);
void ModelDb_SetOffset(int32_t model, const float offset[3]);
void ModelDb_SetPoseFrame(int32_t model, int32_t frame);
void ModelDb_SetRange(int32_t model, int32_t which, int32_t value);
void ModelDb_SetAltColorId(int32_t model, int32_t hue);

constexpr uint32_t kModelTableBytes = kModelTableRows * 16;
constexpr uint32_t kModelTableArchive = 10;
// Reads the table (heap region "VXDB" while it is read); a missing table leaves the rows as they are.
void ModelDb_Load();
// Writes the table back to its cartridge bytes in their big-endian form; the rows in memory
// stay in host order. (The runtime drops cartridge writes, so edits last for the run.)
void ModelDb_Save();
// The species-name text of a model number: message file 0, entry = its row; null without a row.
const char* Text_GetSpeciesName(int32_t model);

struct CreatureRecord;
// The hue shift of a creature's model and pictures (bits 16 and up): the game's hue from its
// nickname and trainer within the range of the species (that of the record or the one given), or
// the colour variants' choice.
int32_t Model_GetHueShift(const CreatureRecord* record);
int32_t Model_GetHueShiftFor(const CreatureRecord* record, int32_t species);
