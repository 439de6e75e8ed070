// The area map (fragment46): where one creature can be met in the regions of the handheld
// editions. A 3D model of a region with a marker on every place where the creature is found, a
// detail panel of how it is found there, and a flat mini-map. The lab's book and the debug entry
// run it with a cartridge kind and a creature number; everything it allocates lives in the heap
// region "BMAP" and goes at its return. Game main thread only.
//
// The location lists (a ROM archive of big-endian entries) are converted into host records whose
// list pointers stay inside their loaded entry; the marker tables, mini-map positions and overview
// cameras are the overlay's data.
#pragma once

#include <cstdint>

#include "fragments/academy_shared_library/academy_library.h"
#include "graphics/ui.h"
#include "sound/sound_events.h"

struct RomArchive;
struct GraphNode;
struct CameraNode;
struct ScreenContext;

constexpr int32_t kAreaMapMarkers = 56;
constexpr int32_t kAreaMapPages = 3;
constexpr int32_t kAreaMapSubLocations = 10;
constexpr int32_t kAreaMapGeoLayoutWords = 64;

// A location record in host order: the eight encounter lists A-H (null for none) point into the
// loaded entry, which ends at `end`; every walk stops there.
struct AreaMapLocation {
    int16_t id;  // marker id 1-56; -1 the end record
    int16_t sub;
    const uint8_t* lists[8];
    const uint8_t* end;
    int32_t name_entry;
};
enum AreaMapList { kListA, kListB, kListC, kListD, kListE, kListF, kListG, kListH };

struct AreaMapMarker {
    int16_t id;  // -1 ends the table
    uint32_t flags;
    int16_t x, d, h;
};

struct AreaMapSummary {
    uint8_t morning[5], day[5], night[5], special[5];
    uint8_t class_c[3][6];
    uint8_t class_d[3][6];
    uint8_t edition_e[3];
    uint8_t edition_f[3];
    uint8_t level[3][4];
    uint8_t fixed[4];
};

struct AreaMapPage {
    AreaMapLocation* locations;  // ends with its end record
    GraphNode* scene;
    CameraNode* camera;
    float target[3], eye[3];  // the overview camera
    int16_t lit;              // the lit count at the entry
};

struct AreaMapState {
    uint16_t edition_mode;  // 0-6: 0, 1, 6 two regions with time of day; 2-5 one region (page 2)
    uint16_t detail_allowed;
    int16_t creature;          // searched and named (254 and above count as 201)
    int16_t picture_creature;  // the markers' picture
    uint16_t page;
    AreaMapPage pages[kAreaMapPages];
    AreaMapLocation* list;  // the current page's
    int16_t current;        // marker id, 0 none
    int16_t sub;            // -1 (0xFFFF) none
    const AreaMapLocation* record;
    int16_t previous_sub, next_sub;
    AreaMapSummary summary;
    AreaMapMarker markers[kAreaMapMarkers];  // the working table
    int16_t lit;
    int16_t nowhere;
    uint16_t zoomed;
    uint16_t minimap_on;
    uint16_t camera_moving;  // 0 settled; 1 next, 2 previous, 3 zoom in, 4 zoom out
    float divider;
    float goal[3];
    float eye[3], target[3];  // the camera's points
    int16_t dial_direction, dial_hold;
    int16_t marker_limit;
    uint16_t frame_counter;
    int32_t blob_results[3];
    int32_t loop_state;
    uint16_t prompt_entry;  // 5 or 6 of message file 43
    int16_t prompt_width;
    // The detail panel.
    int16_t panel_shown, panel_opening, panel_measuring;
    int16_t columns[2];
    int16_t panel[4];  // x, y, width, height
    // The UI tree and its nodes (null when the tree lacks them).
    UiNode* tree;
    UiNode* left_arrow;
    UiNode* right_arrow;
    UiNode* footer;     // meca
    UiNode* map_label;  // cmap
    UiNode* time_nodes[3];  // asa_, hiru, ban_
    uint8_t* picture;       // 40 x 40, 16-bit
};
extern AreaMapState gAreaMap;

// ---- Entry, loop and input (area_map_main.cpp) ----

uint32_t fragment46(uint64_t kind, uint64_t creature);
// The entry's body (kind's low 8 bits count; creatures above 253 are searched and named as 201):
// the loads, the loop, the tear-down; answers 0.
uint32_t AreaMap_Main(int32_t kind, int32_t creature);
// The edition mode and whether the detail panel may open, by cartridge kind.
void AreaMap_ChooseEdition(int32_t kind, uint16_t* mode, uint16_t* detail_allowed);
void AreaMap_SelectPage(int32_t page);
void AreaMap_ChoosePage();
void AreaMap_Init();
void AreaMap_RunLoop();
int32_t AreaMap_StepLoopState(int32_t state, uint16_t pressed);
void AreaMap_HandleInput();
void AreaMap_StepCamera(float* value, const float goal[3]);
void AreaMap_StartCameraMove(int32_t direction);
void AreaMap_ShowMiniMap();
void AreaMap_HideMiniMap(int32_t with_sound);
// Plays a sound event (sound/sound_events.h names them).
void AreaMap_PlaySound(int32_t event);
// One pass of the frame loop: the pads, the input in loop state 1, the camera, the frame, the
// loop state.
void AreaMap_LoopFrame();

// ---- Encounter data and markers (area_map_data.cpp) ----

// The records of list n of entry e (ending with an end record), from the scratch heap; null when
// the entry does not load or holds no such list.
AreaMapLocation* AreaMap_LoadLocationList(RomArchive* archive, int32_t entry, int32_t list);
// Copies a page's big-endian marker table (56 records of 16 bytes) into the working table.
void AreaMap_CopyMarkers(const uint8_t* table);
void AreaMap_MarkMarkers();
void AreaMap_EnterPage();
AreaMapMarker* AreaMap_FindMarker(int32_t id);
int32_t AreaMap_FindMarkerIndex(int32_t id);
const AreaMapLocation* AreaMap_FindLocation(int32_t place, int32_t sub);
const AreaMapLocation* AreaMap_FindCurrentLocation();
int32_t AreaMap_SelectNextMarker();
int32_t AreaMap_SelectPrevMarker();
int32_t AreaMap_SummarizeLocation(AreaMapSummary* summary, int32_t place, int32_t sub);
int32_t AreaMap_CountEncounters(int32_t place, int32_t sub);
int32_t AreaMap_FirstSubWithEncounters(int32_t place);
void AreaMap_FindNeighbourSubs(int32_t place, int32_t sub);
void AreaMap_RefreshSummary();
void AreaMap_ResetColumns();
void AreaMap_UpdateTimeNodes();
// The marker's colour by its flags (RGB; the alpha is the caller's).
uint32_t AreaMap_MarkerColour(uint32_t flags);

// ---- Frame, texts and panel (area_map_frame.cpp) ----

void AreaMap_LoadSprites();
// Builds the UI tree of UI script n and binds its nodes' callbacks and records.
void AreaMap_BuildUiTree(int32_t script);
// The title, prompt and nowhere texts measured, and the printer's inline images.
void AreaMap_PrepareTexts();
void AreaMap_DrawFrame();
void AreaMap_DrawMarkers();
void AreaMap_DrawTexts();
void AreaMap_DrawPanel(int32_t x, int32_t y, int32_t width, int32_t height);
// The panel fill's horizontal texture step (1/1024 texel a pixel); narrow panels count as 64 wide.
int32_t AreaMap_PanelFillStep(int32_t width);
int32_t AreaMap_RateText(int32_t rate);
