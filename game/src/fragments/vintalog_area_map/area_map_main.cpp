// The area map's entry: what it loads, the edition and the first page, the frame loop, the input
// and the camera.
#include <cmath>
#include <cstring>

#include "fragments/vintalog_area_map/area_map.h"
#include "game_link.h"
#include "gbcart/gbcart.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "kernel/archive.h"
#include "kernel/assets.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/mode.h"
#include "models/geo.h"
#include "models/objects.h"
#include "models/scene_graph.h"
#include "port/address/fragments.h"
#include "sound/game_sound.h"

// Holds the state shared by setup, input, camera and drawing for one visit to the map.
// AreaMap_Main clears it, picks the edition, loads the data and calls AreaMap_Init, then runs the
// loop until the fade-out ends and releases what was loaded. Within a frame, input changes the
// selection and moves the eye and target, the camera takes them over, and the drawing reads the
// result. Pointers in here refer to memory of the current visit, so they must not be used after
// AreaMap_Main returns.
AreaMapState gAreaMap;

namespace {

constexpr uint16_t kA = 0x8000, kB = 0x4000, kUp = 0x0800, kDown = 0x0400, kL = 0x0020, kR = 0x0010;
constexpr uint16_t kCUp = 0x0008, kCDown = 0x0004, kCRight = 0x0001;
constexpr uint32_t kRegion = HeapTag("BMAP");
constexpr uint32_t kLocationsStart = 0x48B920, kLocationsEnd = 0x49B780;
constexpr uint32_t kModelsStart = 0x4494C0, kModelsEnd = 0x47B920;
constexpr uint32_t kSegmentStart = 0x446E30, kSegmentEnd = 0x447D00;
constexpr uint32_t kLibraryStart = 0x15E8B0, kLibraryEnd = 0x165C50;

// The page's (archive entry, list) pairs by edition mode.
void PageLists(uint16_t mode, int32_t page, int32_t* entry, int32_t* list) {
    const bool two = mode == 0 || mode == 1 || mode == 6;
    if (two) {
        *entry = page == 2 ? 0 : mode;
        *list = page == 1 ? 1 : 0;
    } else {
        *entry = page == 2 ? mode : 0;
        *list = page == 1 ? 1 : 0;
    }
}

void SetGoalFromMarker() {
    AreaMapState& m = gAreaMap;
    // When the current id has no marker the old goal is kept, so the camera stays where it was
    // heading.
    if (const AreaMapMarker* k = AreaMap_FindMarker(m.current)) {
        m.goal[0] = k->x;
        m.goal[1] = k->h;
        m.goal[2] = -float(k->d);
    }
}

// Copies the eye and target into the page's camera. It runs each frame before drawing, so the
// scene and the markers, which are turned from the same two points, agree.
void AreaMap_ApplyCamera() {
    AreaMapState& m = gAreaMap;
    CameraNode* c = m.pages[m.page].camera;
    if (c == nullptr) {
        return;
    }
    Camera_LookAt(c, m.eye[0], m.eye[1], m.eye[2], m.target[0], m.target[1], m.target[2], 0);
    Camera_SetPerspective(c, 30.0f, 100.0f, 12800.0f);
}

}  // namespace

void AreaMap_PlaySound(int32_t event) {
    Sound_PlayEventEffect(event);
}

// Only the low byte of the kind counts. Kinds 1 to 4 give modes 2 to 5 with details always
// allowed; kinds 5, 6 and 7 give modes 1, 0 and 6 and allow them only from 100 owned species. Any
// other kind gives mode 0 with details.
void AreaMap_ChooseEdition(int32_t kind, uint16_t* mode, uint16_t* detail_allowed) {
    *detail_allowed = 1;
    switch (kind & 0xFF) {
        case 1: *mode = 2; break;
        case 2: *mode = 3; break;
        case 3: *mode = 4; break;
        case 4: *mode = 5; break;
        case 5:
        case 6:
        case 7:
            *mode = (kind & 0xFF) == 5 ? 1 : (kind & 0xFF) == 6 ? 0 : 6;
            *detail_allowed = GbCart_CountOwnedSpecies(Mode_GetSelectedPort()) >= 100 ? 1 : 0;
            break;
        default: *mode = 0; break;
    }
}

void AreaMap_ShowMiniMap() {
    AreaMapState& m = gAreaMap;
    m.minimap_on = 1;
    m.prompt_entry = 6;
    AreaMap_PlaySound(kSoundEventLabConfirm);
}

void AreaMap_HideMiniMap(int32_t with_sound) {
    AreaMapState& m = gAreaMap;
    // The sound plays only in the overview and only if the mini-map was showing. Callers that
    // change the zoom set it first, so pressing A hides the mini-map without this sound.
    if (with_sound != 0 && m.zoomed == 0 && m.minimap_on != 0) {
        AreaMap_PlaySound(kSoundEventLabBack);
    }
    m.minimap_on = 0;
    m.prompt_entry = 5;
}

void AreaMap_SelectPage(int32_t page) {
    AreaMapState& m = gAreaMap;
    m.page = uint16_t(page);
    m.list = m.pages[page].locations;
    // Marker ids start at 1, so 0 means that nothing is selected until the page is entered.
    m.current = 0;
}

// Visits every page in turn to count its lit markers, then selects one to open. The loop
// overwrites the shared markers and count, so AreaMap_EnterPage has to follow, as it does in
// AreaMap_Init.
void AreaMap_ChoosePage() {
    AreaMapState& m = gAreaMap;
    for (int32_t p = 0; p < kAreaMapPages; p++) {
        AreaMap_SelectPage(p);
        m.lit = 0;
        AreaMap_CopyMarkers(gAreaMapMarkerTables + p * kAreaMapMarkers * 16);
        AreaMap_MarkMarkers();
        m.pages[p].lit = m.lit;
    }
    m.nowhere = 0;
    if (m.edition_mode >= 2 && m.edition_mode <= 5) {
        m.nowhere = m.pages[2].lit == 0 ? 1 : 0;
        // No selection is needed here: the loop ended on page 2, which is the page these modes
        // use.
        return;
    }
    if (m.pages[0].lit + m.pages[1].lit == 0) {
        m.nowhere = 1;
        AreaMap_SelectPage(0);
    } else {
        // Page 0 is preferred, and page 1 is taken only when page 0 has no lit marker.
        AreaMap_SelectPage(m.pages[0].lit <= 0 ? 1 : 0);
    }
}

// Directions 1 and 2 are a step to another marker, 3 is zooming in and 4 zooming out. Being
// nonzero, the direction also marks the camera as moving, which keeps the detail panel closed
// until StepBoth clears it.
void AreaMap_StartCameraMove(int32_t direction) {
    AreaMapState& m = gAreaMap;
    m.dial_direction = int16_t(direction);
    m.dial_hold = 10;
    m.camera_moving = uint16_t(direction);
    m.divider = 12.0f;
    AreaMap_UpdateTimeNodes();
}

void AreaMap_StepCamera(float* value, const float goal[3]) {
    AreaMapState& m = gAreaMap;
    // The divider shrinks from 12 to 1, so a move starts gently and ends by landing on the goal.
    // StepBoth calls this twice a frame, so that takes 22 frames. On the first call it is 11.75,
    // and a distance of 1175 moves by 100.
    m.divider = std::fmax(1.0f, m.divider - 0.25f);
    for (int32_t i = 0; i < 3; i++) {
        const float d = goal[i] - value[i];
        value[i] = std::fabs(d) < 1.0f ? goal[i] : value[i] + d / m.divider;
    }
}

// Steps the target, then the eye; settles when both are within 50 on every axis.
static void StepBoth(const float target_goal[3], const float eye_goal[3]) {
    AreaMapState& m = gAreaMap;
    AreaMap_StepCamera(m.target, target_goal);
    AreaMap_StepCamera(m.eye, eye_goal);
    bool near = true;
    for (int32_t i = 0; i < 3; i++) {
        near = near && std::fabs(target_goal[i] - m.target[i]) < 50.0f && std::fabs(eye_goal[i] - m.eye[i]) < 50.0f;
    }
    // The move counts as finished slightly early, so the panel can open while the last bit is
    // covered; later frames go on stepping to the exact goal.
    if (near) {
        m.camera_moving = 0;
    }
}

void AreaMap_HandleInput() {
    AreaMapState& m = gAreaMap;
    uint16_t pressed = Input_Pressed(0);
    const uint16_t mode = m.edition_mode;
    if (mode == 0 || mode == 1 || mode == 6) {
        // -1 means no change, so pressing towards the page already shown neither reloads it nor
        // plays a sound. R wins when both are pressed.
        int32_t page = -1;
        if ((pressed & kR) != 0) {
            page = m.page != 1 ? 1 : -1;
        } else if ((pressed & kL) != 0) {
            page = m.page != 0 ? 0 : -1;
        }
        if (page >= 0) {
            AreaMap_SelectPage(page);
            AreaMap_EnterPage();
            AreaMap_PlaySound(kSoundEventLabPage);
        }
    }
    if (m.lit < 1) {
        return;
    }
    const int16_t before = m.current;
    int32_t direction = 0;
    if ((pressed & kUp) != 0) {
        AreaMap_SelectNextMarker();
        direction = 1;
    } else if ((pressed & kDown) != 0) {
        AreaMap_SelectPrevMarker();
        direction = 2;
    }
    // With a single lit marker the selection can come back to the same one; no move is started
    // then.
    if (direction != 0 && m.current != before) {
        SetGoalFromMarker();
        AreaMap_StartCameraMove(direction);
        AreaMap_PlaySound(kSoundEventLabCursor);
    }
    if (m.zoomed == 0) {
        const AreaMapPage& p = m.pages[m.page];
        // In the overview the goal of the selected marker is kept up to date but not followed, so
        // zooming in heads straight for it.
        StepBoth(p.target, p.eye);
        if ((pressed & kA) != 0) {
            m.zoomed = 1;
            AreaMap_StartCameraMove(3);
            AreaMap_HideMiniMap(1);
            AreaMap_PlaySound(kSoundEventMapZoomIn);
        }
    } else {
        // The zoomed eye stands 1000 above the marker and 1333 in front of it, looking down at
        // about 37 degrees.
        const float eye[3] = {m.goal[0], m.goal[1] + 1000.0f, m.goal[2] + 1333.0f};
        StepBoth(m.goal, eye);
        if ((pressed & kB) != 0) {
            m.zoomed = 0;
            AreaMap_StartCameraMove(4);
            AreaMap_HideMiniMap(1);
            // Read again, so that the same press does not also leave the map.
            Input_ReadPads();
            pressed = Input_Pressed(0);
            AreaMap_PlaySound(kSoundEventMapZoomOut);
        }
    }
    if ((pressed & kCRight) != 0) {
        if (m.minimap_on != 0) {
            AreaMap_HideMiniMap(1);
        } else {
            AreaMap_ShowMiniMap();
        }
    }
    if (m.zoomed != 0 && m.record != nullptr) {
        bool changed = false;
        // The step uses the neighbour already worked out, and a negative value means there is
        // none. The summary is refreshed after sub changes, and the record is looked up once at
        // the end.
        if ((pressed & kCDown) != 0 && m.previous_sub >= 0) {
            m.sub = m.previous_sub;
            changed = true;
            AreaMap_RefreshSummary();
        }
        if ((pressed & kCUp) != 0 && m.next_sub >= 0) {
            m.sub = m.next_sub;
            changed = true;
            AreaMap_RefreshSummary();
        }
        if (changed) {
            m.record = AreaMap_FindCurrentLocation();
            AreaMap_PlaySound(kSoundEventLabCursor);
        }
    }
}

// 0 waits for the fade-in, 1 is the running map, 2 waits for the fade-out and 3 ends the loop. B
// leaves only from the overview, because in the zoomed view it zooms out.
int32_t AreaMap_StepLoopState(int32_t state, uint16_t pressed) {
    switch (state) {
        case 2: return Screen_GetFadeState() == 1 ? 3 : 2;
        case 0: return Screen_GetFadeState() == 0 ? 1 : 0;
        case 1:
            if ((pressed & kB) != 0 && gAreaMap.zoomed == 0) {
                Screen_FadeOut(5);
                AreaMap_PlaySound(kSoundEventLabBack);
                return 2;
            }
            return 1;
        default: return state;
    }
}

void AreaMap_Init() {
    AreaMapState& m = gAreaMap;
    Scene_InitRoots();
    RomArchive* models = Archive_Open(kModelsStart, kModelsEnd, 1, 1);
    const uint8_t* blobs[3] = {};
    for (int32_t i = 0; i < 3; i++) {
        // A missing archive or one with too few entries gives null for that blob instead of
        // reading past its count.
        blobs[i] = models != nullptr && uint32_t(i) < models->count
                       ? static_cast<const uint8_t*>(Archive_GetEntry(models, uint32_t(i)))
                       : nullptr;
    }
    HeapArena* arena = Heap_CreateArena(uint32_t(Heap_GetFreeSize()), 0);
    for (int32_t i = 0; i < 3; i++) {
        // A blob that cannot run gives 0 and the map still opens.
        m.blob_results[i] = int32_t(vblob_run_entry(blobs[i], 0, 0));
    }
    for (int32_t p = 0; p < kAreaMapPages; p++) {
        const uint32_t* layout = gAreaMapGeoLayouts + p * kAreaMapGeoLayoutWords;
        // A page whose layout starts with 0 has no scene. Its camera is then null too, and both
        // the camera update and the markers skip the page.
        GraphNode* root = arena != nullptr && layout[0] != 0
                              ? Geo_BuildGraph(arena, uint64_t(reinterpret_cast<uintptr_t>(layout)))
                              : nullptr;
        m.pages[p].scene = root;
        m.pages[p].camera = root != nullptr ? GraphNode_FindCamera(root) : nullptr;
        for (int32_t k = 0; k < 3; k++) {
            // Each page has six floats, the target first and then the eye.
            m.pages[p].target[k] = gAreaMapOverviewCameras[p * 6 + k];
            m.pages[p].eye[k] = gAreaMapOverviewCameras[p * 6 + 3 + k];
        }
    }
    AreaMap_ChoosePage();
    std::memcpy(m.target, m.pages[m.page].target, sizeof m.target);
    std::memcpy(m.eye, m.pages[m.page].eye, sizeof m.eye);
    if (arena != nullptr) {
        // Trimmed before AreaMap_BuildUiTree, which makes its own arena from the heap that is
        // still free.
        Heap_TrimArena(arena);
    }
    AreaMap_HideMiniMap(1);
    AreaMap_BuildUiTree(25);
    AreaMap_ApplyCamera();
    m.marker_limit = kAreaMapMarkers;
    m.zoomed = 0;
    // With a divider of 1 the first camera step lands on its goal at once, so the map does not
    // open with a glide.
    m.divider = 1.0f;
    m.picture = static_cast<uint8_t*>(Heap_Alloc(3200, 0));
    // Without memory for the picture the map still runs, but AreaMap_DrawMarkers draws none.
    if (m.picture != nullptr) {
        Picture_LoadForCreature(m.picture, m.picture_creature, nullptr);
    }
    m.current = 0;
    m.sub = 0;
    AreaMap_EnterPage();
    AreaMap_UpdateTimeNodes();
    m.record = AreaMap_FindCurrentLocation();
    m.panel[0] = 20;
    // Only the starting values: AreaMap_DrawTexts works out y and the height again from the lines
    // once the panel is open.
    m.panel[1] = 96;
    m.panel[2] = 270;
    m.panel[3] = 30;
    AreaMap_PrepareTexts();
}

void AreaMap_RunLoop() {
    AreaMapState& m = gAreaMap;
    Screen_PresentBlankFrames(2);
    Screen_FadeIn(5);
    m.loop_state = 0;
    while (m.loop_state != 3) {
        AreaMap_LoopFrame();
    }
}

void AreaMap_LoopFrame() {
    AreaMapState& m = gAreaMap;
    Input_ReadPads();
    uint16_t pressed = Input_Pressed(0);
    // Input counts only while the map is running. During both fades the frames are still drawn,
    // but the buttons cannot change anything.
    if (m.loop_state == 1) {
        const uint16_t zoomed = m.zoomed;
        AreaMap_HandleInput();
        // The press that zoomed out was read away: it does not leave the map too.
        pressed = zoomed != 0 ? Input_Pressed(0) : pressed;
    }
    AreaMap_ApplyCamera();
    AreaMap_DrawFrame();
    m.loop_state = AreaMap_StepLoopState(m.loop_state, pressed);
}

uint32_t AreaMap_Main(int32_t kind, int32_t creature) {
    AreaMapState& m = gAreaMap;
    m = {};
    // Comes before the sprites and the location lists, which both depend on the mode.
    AreaMap_ChooseEdition(kind & 0xFF, &m.edition_mode, &m.detail_allowed);
    m.picture_creature = int16_t(creature);
    // Numbers above 253 take the name of 201, while the picture keeps the number it was given: 260
    // is named as 201 but loads picture 260.
    m.creature = int16_t(creature) > 253 ? 201 : int16_t(creature);
    Heap_PushRegion(kRegion);
    Gfx_AllocDisplayLists(0x10000, 0);
    ScreenContext* screen = Screen_Create(0, 1, 2, 1, 2, 1);
    Archive_OpenCommon(267);
    AreaMap_LoadSprites();
    Msg_LoadFile(43);
    RomArchive* locations = Archive_Open(kLocationsStart, kLocationsEnd, 1, 1);
    for (int32_t p = 0; p < kAreaMapPages; p++) {
        int32_t entry = 0, list = 0;
        PageLists(m.edition_mode, p, &entry, &list);
        m.pages[p].locations = AreaMap_LoadLocationList(locations, entry, list);
    }
    Text_CreatePrinter(1, 0);
    Seg_LoadFile(1, kSegmentStart, kSegmentEnd, 0);
    // The slot comes from bits 20 to 27 of the fragment's link address, less 16.
    Frag_LoadToSlot(((kLinkAddress_fragment26 >> 20) & 0xFF) - 16, kLibraryStart, kLibraryEnd);
    AreaMap_Init();
    Screen_Open(screen);
    AreaMap_RunLoop();
    Screen_Close();
    Text_FreePrinter();
    Archive_ForgetCommon();
    Gfx_FreeDisplayLists();
    // The location lists live in the scratch heap, which outlasts the region.
    for (AreaMapPage& p : m.pages) {
        if (p.locations != nullptr) {
            Heap_FreeScratch(p.locations);
            p.locations = nullptr;
        }
    }
    // The lists have just been freed, and this pointer referred to one of them.
    m.list = nullptr;
    Heap_PopRegion(kRegion);
    // The tree was built inside the region, so its pointer is dropped once the region is gone.
    m.tree = nullptr;
    return 0;
}
