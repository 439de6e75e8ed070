// The pose editor and icon maker's icon batch (fragment72's tool state, heap region "ICMK"; entry
// PoseEditor_Run at 0x8F400020): which species and colour variants it renders, where each icon is
// drawn, the 40x40 icon made from a 160x160 render, and the batch's steps that write each icon to
// the cartridge. The pose records themselves are the portraits' pose tables (models/portraits.h:
// PoseTable_*), edited in place: species 254-278 share record 200, 279 record 24, and a species
// outside 1-279 reads the defaults and drops changes. Game main thread only.
//
// The tool is a menu of five modes (up and down wrap; on the last, left and right pick the icon
// kind 0-2). Modes 0 and 3 edit pose tables 0 and 1, modes 1 and 2 the model table (without the
// angle, mode 1 also without the animation frame), each in a model view of its size at (100, 100)
// that takes the species' values every frame. The pose page's rows: species 1-253, offset x, y, z
// (while held), angle (64), scale (1.0), animation frame (0 to the animation's last) and the save
// row (A: the pose table's first 3,036 bytes to archive 9's offset, or ModelDb_Save). Mode 4 runs
// the icon batch through a one-slot portrait set of 160x160: each icon is written after two idle
// frames of the slot, at archive 4's offset + 3,200 per icon, the index never past the count; B
// leaves once it is done. The menu items' texts (a table of the tool's data), the region a choice
// pushes and the icon grid's corner are at addresses not known: the items show their numbers, the
// region is "ICVW" and the grid starts at (0, 0).
#pragma once

#include <cstdint>

constexpr uint32_t kIconBytes = 40 * 40 * 2;
constexpr uint32_t kIconArchive = 4;

// Kind 2 makes nine icons of species 235, one per colour variant; kinds 0 and 1 species 1-279.
struct IconBatch {
    int32_t step;      // 0 ask for the species, 1 wait for two rendered frames, 2 write, 3 done
    int32_t species;
    int32_t kind;
    int32_t index;     // the icon last written, -1 before the first
    int32_t count;
    int32_t ready;     // rendered frames seen in step 1
};
IconBatch PoseEditor_StartIcons(int32_t kind);
// One step of the batch. `rendered` says whether the slot's image is complete this frame, `image`
// is the 160x160 RGBA5551 render (null: no image yet). Answers true once the batch is done.
bool PoseEditor_StepIcons(IconBatch& batch, bool rendered, const uint16_t* image, uint16_t* icon);
// Where icon `index` is drawn: 16 to a row of 40 pixels, and every 160 icons back up 400 pixels.
void PoseEditor_IconPosition(int32_t index, int32_t grid_x, int32_t grid_y, int32_t* x, int32_t* y);
// One 40x40 RGBA5551 icon from a 160x160 RGBA5551 image: each colour field the truncated mean of
// its 4x4 block, opaque when at least 5 of the block's 16 pixels are.
void Icon_Downsample(const uint16_t* image, uint16_t* icon);

struct ModelLoader;
struct ModelView;
struct PortraitSet;
struct GfxImage;

constexpr int32_t kPoseRows = 8;
constexpr int32_t kPoseModes = 5;

// The tool's state, cleared at every entry.
struct PoseEditorState {
    int32_t mode;        // the menu's cursor, 0-4
    int32_t species;     // 1-253 on the pose page (152 at entry)
    int32_t clear;       // frames of fill left: -1 always, 0 never
    int32_t kind;        // the icon kind, 0-2
    ModelLoader* loader;
    void* tables[2];     // the two pose tables (big-endian rows)
    void* table;         // the one being edited, or none (the model table)
    ModelView* view;
    void* image;         // the view's last render
    int32_t row;
    bool enabled[kPoseRows];
    PortraitSet* icons;
    uint16_t* icon;      // 40x40
    IconBatch batch;
};
extern PoseEditorState gPoseEditor;

// The mode's view, table and rows: modes 0 and 3 pose tables 0 and 1, modes 1 and 2 the model
// table (without the angle, and in mode 1 the animation row).
void PoseEditor_OpenView(int32_t mode);
// One frame of the pose page: up and down over the enabled rows, the row's change; A on row 7
// writes the table to the cartridge.
void PoseEditor_HandleRows(uint16_t held, uint16_t repeated, uint16_t pressed);
// The menu: up and down over the five items (wrapping), left and right the icon kind on item 4;
// answers 1 for A, -1 for B, else 0.
int32_t PoseEditor_HandleMenu(uint16_t repeated, uint16_t pressed);
// The state machine: 0 fading in, 1 menu, 2 pose page, 3 icon batch, 4 fading out, 5 leave.
int32_t PoseEditor_Step(int32_t state, uint16_t held, uint16_t repeated, uint16_t pressed);
void PoseEditor_DrawFrame(int32_t state);
uint32_t PoseEditor_Run(uint64_t, uint64_t);
