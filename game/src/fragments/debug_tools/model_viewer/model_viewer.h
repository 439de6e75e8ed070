// The model viewer's values, pop-ups and cartridge writes (fragment69's tool state, heap region
// "MDLV"): the pages' steps of the species, the colour variant and the X-Z pair, the camera's
// limits and step mode, the three pop-up windows (model list, save prompt, quit prompt) and their
// state machine, and the X-Z table and model table written back to the cartridge. Game main thread
// only.
//
// The viewer shows one species (0-280, 151 at entry) in the host's model scene (camera, light, one
// model object), turned by the stick and zoomed by C-up and C-down, its picture at (160, 30). The
// tool's own geo layout lies in its data at an address not known, so there are no aim nodes and no
// X-Z node, and page 7 shows "Can not Control". Twelve pages (up and down): species, animation
// (play once, loop, alternate; the cry), texture animation, the survey of every model's and
// animation's bytes, the colour variant's H, L and S (requested again while they differ from the
// shown one), X-Z, the object's alpha, draw-mode and pattern bytes, and the colour-table flag.
// Start freezes the animations (with A one frame more), R the text overlay, Z with A the save
// prompt, B the quit prompt, A on page 0 the model list. The page titles, page 0's and 1's texts,
// the list's formats and the prompts' row texts are data at addresses not known: the titles and
// help lines are not drawn, the species shows as "%3d name" and the rows as 0 and 1. The values
// below stay after a run (the tests read them); the pointers into the tool's heap are cleared.
#pragma once

#include <cstdint>

struct CameraNode;
struct GraphNode;
struct ModelLoader;
struct ModelObject;

constexpr int32_t kModelViewerLastSpecies = 280;
constexpr int32_t kModelViewerXZEntries = 129;  // species 152-280
constexpr uint32_t kModelViewerXZBytes = kModelViewerXZEntries * 8;
constexpr uint32_t kModelViewerXZArchive = 9;

// Pop-up states: 0 and 6 closed, 1 growing, 2 open, 3 answered, 4 cancelled, 5 shrinking.
struct ModelViewerPopup {
    int8_t state;
    int8_t grow;    // 0-8
    int16_t cursor;
    int16_t items;
};

struct ModelViewerXZ {
    uint16_t species;
    uint16_t unused;
    int16_t x, z;  // -1 until taken
};

// The adjustable node of the layout: its X and Z.
struct ModelViewerXZNode {
    int16_t x, z;
};

struct ModelViewerState {
    int32_t page;            // 0-11
    int32_t species;         // 0-280
    uint32_t variant;        // H low 16 bits (steps of 64), S bits 16-23, L bits 24-31
    uint32_t requested_variant;
    int32_t color_flag;
    int32_t xz_select;       // 0 X, 1 Z
    ModelViewerXZ xz[kModelViewerXZEntries];
    ModelViewerXZNode* xz_node;
    ModelViewerPopup popups[3];  // 0 model list, 1 save prompt, 2 quit prompt
    int32_t list_order;      // the list by number (0) or by the order map (1)
    int32_t list_top, list_cursor;
    float zoom;
    int16_t pitch, yaw;
    int32_t step;            // -1 running, 0 frozen, n > 0 n more frames
    // A new model to request (species with variant 0): set by the pages, taken by the loader.
    bool request;
    // The running tool: its scene, loader, model object and camera.
    GraphNode* root;
    CameraNode* camera;
    ModelObject* object;
    ModelLoader* loader;
    uint8_t* pictures;       // 280 slots of 40x40 RGBA16, slot 0 blank
    int32_t anim_index, playing_anim, play_mode;
    int32_t tex_index, playing_tex;
    bool messages, shadow;
    // The survey: species and animation measured, this species' model and largest animation, and
    // the records {species, bytes} of the largest model, animation and sum.
    int32_t survey_species, survey_anim, survey_model, survey_largest_anim;
    int32_t records[3][2];
};

extern ModelViewerState gModelViewer;

constexpr int32_t kPopupList = 0, kPopupSave = 1, kPopupQuit = 2;

// The X-Z table's start: entry i is species 152 + i with X = Z = -1.
void ModelViewer_ResetXZTable();
// Page 0's left and right: 1 goes to 0 and 280 stays; a change asks for the new model.
void ModelViewer_PageModel(uint16_t repeated);
// Page 4's H: steps of 64 from -11,456 to 11,520 around; pages 5 and 6: L and S from -8 to 8 around.
int32_t ModelViewer_StepHue(int32_t h, int32_t direction);
int32_t ModelViewer_StepSigned8(int32_t v, int32_t direction);
void ModelViewer_PageHue(uint16_t repeated);
void ModelViewer_PageL(uint16_t repeated);
void ModelViewer_PageS(uint16_t repeated);
// The camera every frame: zoom (held C-down and C-up, 0.1-100), the stick (yaw, pitch within
// ±16,128), and Start (step mode, with A one frame) or A in step mode.
void ModelViewer_UpdateCamera(uint16_t held, uint16_t pressed, float stick_x, float stick_y);
// After a model was attached: with reset (pages other than 4-6) the variant starts again at 0.
void ModelViewer_AfterAttach(bool reset);

void ModelViewer_OpenPopup(int32_t n);
void ModelViewer_ClosePopup(int32_t n);
// -1 cancelled, the cursor once answered, -2 otherwise.
int32_t ModelViewer_GetPopupResult(int32_t n);
void ModelViewer_ResetPopupCursor(int32_t n);
void ModelViewer_ResetPopups();
void ModelViewer_AnimatePopups(uint16_t repeated, uint16_t pressed);
void ModelViewer_GrowPopup(ModelViewerPopup& p);
void ModelViewer_PopupInput(ModelViewerPopup& p, uint16_t repeated, uint16_t pressed);
void ModelViewer_ShrinkPopup(ModelViewerPopup& p);
// The list's buttons (state 3); answers the pop-up's result and, once answered, takes the species.
int32_t ModelViewer_HandleModelList(uint16_t repeated, uint16_t pressed);
// The species number on list row i (0-9): list top + i, or through the order map.
int32_t ModelViewer_ListSpecies(int32_t i);
// Page 7: the X or Z of species 152-251 by tens (0-4,000), C-left switching, A writing the table.
void ModelViewer_PageXZ(uint16_t repeated, uint16_t pressed);
// The X-Z table's 1,032 bytes, big-endian, to the cartridge at ROM-table archive 9's offset.
void ModelViewer_WriteXZTable();
// The state machine's pop-up states: 3 model list, 4 save prompt (row 1 writes the model table,
// ModelDb_Save), 7 quit prompt (row 1 fades out to 6); the next state.
int32_t ModelViewer_StepPopups(int32_t state, uint16_t repeated, uint16_t pressed);

constexpr int32_t kSurveySum = 0, kSurveyModel = 1, kSurveyAnim = 2;

// The scene (the host's model scene, its camera set by the viewer), the loader with species 151
// attached, the X-Z table, the inline button images and the closed pop-ups.
void ModelViewer_Setup();
// The viewer's frame loop (input, requests, camera, drawing, the state machine) until it leaves.
void ModelViewer_Run();
// The camera from the zoom and the two angles: the target 250 / zoom up, the eye 1,650 / zoom away.
void ModelViewer_SetCamera();
// Page selection (up and down wrap over 0-11) and the page's left, right and buttons; answers 2
// (A), 3 (A with Z held), 1 (B) or 0.
int32_t ModelViewer_HandlePage(uint16_t held, uint16_t repeated, uint16_t pressed);
// Installs a model the loader finished (waiting for it with `wait`); reset as ModelViewer_AfterAttach.
void ModelViewer_AttachModel(bool wait, bool reset);
// One frame of the survey over species 0-280; false once it has ended (species 151 shown again).
bool ModelViewer_SurveyStep();
void ModelViewer_ClearSurvey();
// The whole state machine: 0 fading in, 1 pages, 3-5 and 7 as ModelViewer_StepPopups and the
// survey, 6 fading out, 8 leave.
int32_t ModelViewer_Step(int32_t state, uint16_t held, uint16_t repeated, uint16_t pressed);
void ModelViewer_Draw(uint16_t pressed);
// The frame's list between Screen_BeginDraw and Screen_PresentFrame: fill, scene, picture, texts
// (R toggles them) and pop-ups.
void ModelViewer_DrawList(uint16_t pressed);
uint32_t fragment69(uint64_t, uint64_t);
