// The lesson reader's screen: building a book's trees, its index, page and quiz-offer modes,
// opening an entry and going back, and its draw.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "data/minigame.h"
#include "fragments/academy_shared_library/academy_commands.h"
#include "fragments/murns_vintari_academy/frame/academy.h"
#include "fragments/murns_vintari_academy/lessons/academy_lesson_reader.h"
#include "game_link.h"
#include "graphics/vectors.h"
#include "graphics/sprite.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "sound/game_sound.h"

// Runs one book's lesson reader as a per-frame state machine held in this record.
// Academy_InitLessonReader clears it, builds the trees and picks the starting entry; from then on
// Academy_RunLessonReader takes one step per frame and Academy_DrawLessonReader draws whichever
// trees are visible. A step goes to the index, page or offer handler by `mode`, and a negative
// result from a handler leaves the screen. Opening an entry or going back clears `drawn_once`, and
// the index and page handlers take no input until a draw has set it again.
AcademyReader gAcademyReader;
AcademyTriggers gAcademyTriggers;

namespace {

constexpr uint16_t kA = 0x8000, kB = 0x4000, kUp = 0x0800, kDown = 0x0400, kLeft = 0x0200, kRight = 0x0100;
constexpr uint16_t kDpad = kUp | kDown | kLeft | kRight;
constexpr const char* kWhere = "academy lesson reader";
constexpr uint32_t kSceneTag = HeapTag("OGSC");
constexpr uint32_t kPageTag = HeapTag("RscZ");
// Indexed by book: book 0 uses script 89, book 1 uses 66 and book 2 uses 77. IsIndexScript,
// OpenEntry, InstallIndex and ReaderStep test the same three numbers, so a change here must be
// made there too.
constexpr int32_t kIndexScripts[3] = {89, 66, 77};
constexpr uint8_t kColourA[3][4] = {{160, 120, 25, 255}, {20, 125, 50, 255}, {20, 60, 130, 255}};
constexpr uint8_t kColourB[3][4] = {{230, 220, 100, 255}, {100, 219, 100, 255}, {0, 165, 200, 255}};
constexpr uint8_t kYellow[4] = {255, 255, 0, 255};
constexpr uint8_t kWhite[4] = {255, 255, 255, 255};

// The nodes and records of the frame (4), page frame (48), cover (49) and host (88) trees.
struct Work {
    // Index 0 belongs to the cover (49) and index 1 to the page frame (48). The arrows,
    // decorations and bars below follow the same order.
    UiNode* band[2];  // obi_ of 49 and 48
    UiNode* prompt;   // abtn of 48
    UiNode* offer;    // oya1
    UiNode* window;   // kok1 of 4
    // These two stand in the opposite order to the labels: mark 1 goes with label 0 (yes) and mark
    // 0 with label 1 (no).
    UiNode* choice_marks[2];  // migi, hida
    UiNode* choice_labels[2];  // tag1, tag2
    UiNode* host_joba;
    AcademyScaledSprite prompt_record;
    AcademyScaledSprite arrows[2][2];  // of 49, of 48: up, down
    AcademyNodeAnim decorations[2][4];  // Mas1-Mas4 of 49, of 48
    AcademyBar bars[2];
    AcademyBar index_bars[6];
    UiCursor slider_cursor;
    uint16_t prompt_phase;
};

Work& W() {
    return *Academy_Work<Work>();
}

// Each book owns a fixed run of 101 words, so book 2 starts at word 202 however short the earlier
// lists are.
const int16_t* ScriptList(int32_t book) {
    return &gAcademyLessonScripts[book * kLessonListWords];
}

bool IsIndexScript(int32_t s) {
    return s == 89 || s == 66 || s == 77;
}

// The position of a script in the book's list is also its index in `trees`, which the draw loop
// relies on. The search ends at the first -1 or 0, so nothing after a terminator can be found.
int32_t SlotOf(int32_t script) {
    const int16_t* list = ScriptList(gAcademyReader.book);
    for (int32_t i = 0; i < kLessonScriptLimit && i < kLessonListWords; i++) {
        if (list[i] == -1 || list[i] == 0) {
            return -1;
        }
        if (list[i] == script) {
            return i;
        }
    }
    return -1;
}

// Null means that the script is not in the book's list. A listed script whose tree could not be
// built still gives its slot, with a null root.
AcademyReaderTree* TreeOf(int32_t script) {
    const int32_t slot = SlotOf(script);
    return slot >= 0 ? &gAcademyReader.trees[slot] : nullptr;
}

UiNode* RootOf(int32_t script) {
    AcademyReaderTree* t = TreeOf(script);
    return t != nullptr ? t->root : nullptr;
}

UiNode* Find(int32_t script, uint32_t tag) {
    UiNode* root = RootOf(script);
    return root != nullptr ? AcademyLib_FindNode(root, tag) : nullptr;
}

void ShowTree(int32_t script, bool shown) {
    Academy_SetNodeBits(RootOf(script), kUiVisible | kUiDraws, shown);
}

// A missing node is skipped, so a tree that lacks an optional tag simply goes without that
// callback.
void SetCallback(UiNode* node, void (*f)(int32_t, UiNode*), uint64_t value) {
    if (node != nullptr) {
        Ui_SetNodeCallback(node, Academy_Callback(f), value);
    }
}

void SetPanelColours(UiNode* node, const uint8_t a[4], const uint8_t b[4]) {
    if (node == nullptr) {
        return;
    }
    UiPanelNode* p = AcademyCommands::As<UiPanelNode>(node, kUiPanel, __LINE__, kWhere);
    std::copy(a, a + 4, p->fill1);
    std::copy(b, b + 4, p->fill2);
}

// Packs red into the top byte and alpha into the lowest: {230, 220, 100, 255} becomes 0xE6DC64FF.
uint32_t RgbaWord(const uint8_t c[4]) {
    return uint32_t(c[0]) << 24 | uint32_t(c[1]) << 16 | uint32_t(c[2]) << 8 | c[3];
}

// The slider's travel is the vertical distance between the two end nodes, for example 160 for
// nodes at y 40 and y 200. It is 0 when either node is missing.
void FindTrack(int32_t script, int32_t* track) {
    UiNode* up = Find(script, HeapTag("s_u_"));
    UiNode* down = Find(script, HeapTag("s_d_"));
    *track = up != nullptr && down != nullptr ? down->y - up->y : 0;
}

// The first two records take the book's B colour and the last two its A colour, the same split
// that the draw uses for the cover's records.
void AttachDecorations(int32_t script, AcademyNodeAnim records[4]) {
    UiNode* root = RootOf(script);
    const int32_t book = gAcademyReader.book;
    static constexpr uint32_t kTags[4] = {HeapTag("Mas1"), HeapTag("Mas2"), HeapTag("Mas3"), HeapTag("Mas4")};
    for (int32_t i = 0; i < 4; i++) {
        AcademyLib_AttachNodeAnimColor(root, kTags[i], &records[i], RgbaWord(i < 2 ? kColourB[book] : kColourA[book]));
    }
}

// Points the mark at the sprite file of the current screen: 287, 288 or 289 for screens 3, 4 and
// 5. Both callers load that file first.
void SetMark(int32_t script) {
    UiNode* mark = Find(script, HeapTag("mark"));
    if (mark != nullptr) {
        UiImageNode* image = AcademyCommands::As<UiImageNode>(mark, kUiImage, __LINE__, kWhere);
        image->file = uint16_t(gAcademy.screen + 284);
        image->number = 0;
    }
}

void InstallPageFrame(Work& w, UiNode* root, const void* file) {
    const int32_t book = gAcademyReader.book;
    Sprite_LoadFile(gAcademy.screen + 284);
    Archive_PreloadUiScriptAssets(file, nullptr);
    w.band[1] = AcademyLib_FindNode(root, HeapTag("obi_"));
    FindTrack(48, &gAcademyReader.page_track);
    w.prompt = AcademyLib_FindNode(root, HeapTag("abtn"));
    AcademyLib_AttachScaledSprite(root, HeapTag("abtn"), &w.prompt_record);
    AcademyLib_ResetScale(&w.prompt_record, w.prompt);
    // The prompt starts hidden; PageMode shows it once the last page has come to rest.
    Academy_SetNodeBits(w.prompt, kUiVisible, false);
    SetMark(48);
    SetCallback(root, Academy_ScissorResetCallback, 0);
    UiNode* slider = AcademyLib_FindNode(root, HeapTag("slid"));
    SetCallback(slider, Academy_PageSliderCallback, 0);
    // The cursor is attached only when the node really is an image node; a slider of another kind
    // keeps just its callback.
    if (slider != nullptr && slider->kind == kUiImage) {
        Ui_AttachCursor(slider, &w.slider_cursor);
    }
    SetCallback(AcademyLib_FindNode(root, HeapTag("cate")), Academy_EntryTextCallback, 0);
    SetCallback(AcademyLib_FindNode(root, HeapTag("koum")), Academy_EntryTextCallback, 1);
    SetCallback(AcademyLib_FindNode(root, HeapTag("fuki")), Academy_BalloonCallback, 0);
    AcademyLib_AttachScaledSpriteList(root, HeapTag("yaj1"), &w.arrows[1][0]);
    AcademyLib_AttachScaledSpriteList(root, HeapTag("yaj2"), &w.arrows[1][1]);
    w.offer = AcademyLib_FindNode(root, HeapTag("oya1"));
    Academy_SetNodeBits(w.offer, kUiVisible, false);
    SetPanelColours(AcademyLib_FindNode(root, HeapTag("winc")), kColourA[book], kColourB[book]);
    w.choice_marks[0] = AcademyLib_FindNode(root, HeapTag("migi"));
    w.choice_marks[1] = AcademyLib_FindNode(root, HeapTag("hida"));
    for (UiNode* mark : w.choice_marks) {
        SetCallback(mark, Academy_SwingCursorCallback, 0);
    }
    w.choice_labels[0] = AcademyLib_FindNode(root, HeapTag("tag1"));
    w.choice_labels[1] = AcademyLib_FindNode(root, HeapTag("tag2"));
    AttachDecorations(48, w.decorations[1]);
    AcademyLib_JoinNodesWithBar(root, HeapTag("r_l_"), HeapTag("r_r_"), &w.bars[1]);
}

void InstallCover(Work& w, UiNode* root) {
    Sprite_LoadFile(gAcademy.screen + 284);
    Sprite_LoadFile(181);
    Sprite_LoadFile(182);
    w.band[0] = AcademyLib_FindNode(root, HeapTag("obi_"));
    SetCallback(root, Academy_ScissorResetCallback, 0);
    SetCallback(AcademyLib_FindNode(root, HeapTag("titl")), Academy_BookTitleCallback, 0);
    SetCallback(AcademyLib_FindNode(root, HeapTag("slid")), Academy_IndexSliderCallback, 0);
    FindTrack(49, &gAcademyReader.index_track);
    SetCallback(AcademyLib_FindNode(root, HeapTag("fuki")), Academy_BalloonCallback, 0);
    SetMark(49);
    AcademyLib_AttachScaledSpriteList(root, HeapTag("yaj1"), &w.arrows[0][0]);
    AcademyLib_AttachScaledSpriteList(root, HeapTag("yaj2"), &w.arrows[0][1]);
    AttachDecorations(49, w.decorations[0]);
    AcademyLib_JoinNodesWithBar(root, HeapTag("r_l_"), HeapTag("r_r_"), &w.bars[0]);
    // Starts the index music, since the reader is built on its index. OpenEntry changes to 103,
    // and GoBack returns to 7.
    Music_Start(7);
}

// Ties the book's entry table to the nodes of its index tree. Each row's index node receives the
// address of that row as its callback value, so the table must stay in place while the tree lives.
void InstallIndex(Work& w, int32_t script, UiNode* root, UiNode* end, const void* file) {
    AcademyReader& r = gAcademyReader;
    Archive_PreloadUiScriptAssets(file, nullptr);
    const AcademyLessonEntry* table = Academy_LessonEntries(r.book);
    const int32_t rows = Academy_CountLessonRows(table);
    for (int32_t i = 0; i < rows; i++) {
        SetCallback(AcademyLib_FindNode(root, table[i].index_tag), Academy_IndexRowCallback,
                    uint64_t(reinterpret_cast<uintptr_t>(&table[i])));
    }
    r.entries = table;
    // Selects the first row by default. Academy_InitLessonReader may replace this selection, and
    // so sets its own only after the build.
    if (rows > 0) {
        r.current_index_tag = table[0].index_tag;
    }
    for (int32_t i = 0; i < rows; i++) {
        SetCallback(AcademyLib_FindNode(root, table[i].id), Academy_EntryTitleCallback, 0);
    }
    if (rows > 0) {
        r.current_entry = table[0].id;
    }
    SetCallback(root, Academy_IndexScrollCallback, 0);
    SetCallback(end, Academy_ContentHeightCallback, 0);
    // The number of joined pairs differs by index script; the largest, 6, is the size of
    // `index_bars`.
    const int32_t pairs = script == 66 ? 5 : script == 77 ? 4 : 6;
    for (int32_t i = 0; i < pairs; i++) {
        // Adding to bits 16-23 steps the tag's second character, so i = 2 gives "t2_l" and "t2_r".
        const uint32_t left = HeapTag("t0_l") + (uint32_t(i) << 16);
        const uint32_t right = HeapTag("t0_r") + (uint32_t(i) << 16);
        AcademyLib_JoinNodesWithLeftBar(root, left, right, &w.index_bars[i]);
    }
    UiNode* source = AcademyLib_FindNode(root, HeapTag("icnc"));
    for (int32_t i = 0; i < 6; i++) {
        SetCallback(AcademyLib_FindNode(root, HeapTag("icn0") + uint32_t(i)), AcademyLib_CopyNodeColorsCallback,
                    uint64_t(reinterpret_cast<uintptr_t>(source)));
    }
}

void BuildTree(Work& w, int32_t script, bool shown) {
    AcademyReader& r = gAcademyReader;
    // Restarting this count keeps the bands visible for the next ten steps.
    r.band_frames = 0;
    if (r.tree_count >= kLessonScriptLimit) {
        return;
    }
    const void* file = Archive_GetRomt3File(script);
    UiNode* root = nullptr;
    if (file != nullptr) {
        // The tree's size is not known beforehand, so the arena first takes all the free heap and
        // is trimmed once the tree is built. Without the trim the next tree would find no room.
        HeapArena* arena = Heap_CreateArena(uint32_t(std::max(Heap_GetFreeSize(), 0)), 0);
        if (arena != nullptr) {
            root = Ui_BuildTree(arena, uint64_t(reinterpret_cast<uintptr_t>(file)));
            Heap_TrimArena(arena);
        }
    }
    const int32_t slot = SlotOf(script);
    // A tree that could not be built leaves its slot empty; BuildReader carries on with the next
    // script.
    if (slot < 0 || root == nullptr) {
        return;
    }
    UiNode* end = AcademyLib_FindNode(root, HeapTag("endl"));
    // The slot must be filled before the installers below run, because FindTrack, SetMark and
    // AttachDecorations look up the root by script number through it.
    r.trees[slot] = {root, end, file};
    AcademyLib_CollectPatchNodes(root);
    for (int32_t i = 0; i < 6; i++) {
        // The digit at the end of the tag steps with i, so "tca1" to "tca6" receive the values 0
        // to 5.
        SetCallback(AcademyLib_FindNode(root, HeapTag("tca1") + uint32_t(i)), AcademyLib_MarkupColorCallback,
                    uint64_t(i));
    }
    if (script == 48) {
        InstallPageFrame(w, root, file);
    } else if (script == 49) {
        InstallCover(w, root);
    } else if (IsIndexScript(script)) {
        // An index that belongs to another book may be in the list; it is built hidden, with no
        // row callbacks and no preloading.
        if (shown) {
            InstallIndex(w, script, root, end, file);
        }
    } else if (script == 88) {
        Archive_PreloadUiScriptAssets(file, nullptr);
        SetCallback(AcademyLib_FindNode(root, HeapTag("eye_")), AcademyLib_EyeNodeCallback, 0);
        w.host_joba = AcademyLib_FindNode(root, HeapTag("joba"));
        SetCallback(root, Academy_ScissorResetCallback, 0);
    } else if (script == 4) {
        Archive_PreloadUiScriptAssets(file, nullptr);
        r.frame_node = AcademyLib_FindNode(root, HeapTag("waku"));
        SetCallback(r.frame_node, Academy_ReaderFrameCallback, 0);
        w.window = AcademyLib_FindNode(root, HeapTag("kok1"));
        SetCallback(w.window, Academy_ReaderWindowColourCallback, 0);
    } else {
        // Every other script is treated as a lesson page. Its assets are not preloaded here;
        // OpenEntry does that for the one page it opens.
        SetCallback(root, Academy_PageScrollCallback, 0);
        SetCallback(end, Academy_ContentHeightCallback, 0);
    }
    Academy_SetNodeBits(root, kUiVisible | kUiDraws, shown);
    r.depth = 0;
}

void BuildReader() {
    AcademyReader& r = gAcademyReader;
    Work& w = W();
    r.drawn_once = 0;
    // The flag keeps the scene region from being pushed a second time when the reader is built
    // again.
    if (gAcademy.lesson_scene_pushed == 0) {
        AcademyLib_PushRegion(kSceneTag);
        gAcademy.lesson_scene_pushed = 1;
    }
    gAcademy.lesson_region_pushed = 0;
    Msg_LoadFile(55);
    AcademyLib_ResetScissor();
    r.tree_count = 0;
    r.scrolling = 0;
    r.mode = 0;
    const int16_t* list = ScriptList(r.book);
    for (int32_t i = 0; i < kLessonScriptLimit && i < kLessonListWords; i++) {
        const int32_t s = list[i];
        if (s == -1 || s == 0) {
            break;
        }
        // The frame, cover, host and this book's index start visible. The page frame and the
        // lesson pages stay hidden until OpenEntry.
        const bool shown = s == 4 || s == 49 || s == 88 || s == kIndexScripts[r.book];
        BuildTree(w, s, shown);
        // Counts list positions, including those whose tree failed to build.
        r.tree_count++;
    }
    r.current_script = kIndexScripts[r.book];
}

const AcademyLessonEntry* CurrentRow() {
    return Academy_FindLessonRow(gAcademyReader.entries, gAcademyReader.current_entry);
}

// Switches from the index to the selected entry's page. The row is looked up first, and if it has
// no page script, or one that is not in the list, the reader stays in its present mode.
void OpenEntry() {
    AcademyReader& r = gAcademyReader;
    Work& w = W();
    r.band_frames = 0;
    Academy_ResetTriggers();
    // The table is chosen from the script on show, so this must be read before `current_script`
    // changes.
    const int32_t book = r.current_script == 66 ? 1 : r.current_script == 77 ? 2 : 0;
    const AcademyLessonEntry* row = Academy_FindLessonRow(Academy_LessonEntries(book), r.current_entry);
    if (row == nullptr || row->page_script == -1 || TreeOf(row->page_script) == nullptr) {
        return;
    }
    const int32_t previous = r.current_script;
    r.current_script = row->page_script;
    r.mode = 1;
    r.drawn_once = 0;
    UiNode* page = RootOf(r.current_script);
    for (int32_t i = 0; i < 3; i++) {
        SetCallback(AcademyLib_FindNode(page, HeapTag("SE01") + uint32_t(i)), Academy_CryTriggerCallback, uint64_t(i));
    }
    static constexpr uint32_t kEventTags[4] = {HeapTag("JVS1"), HeapTag("JVD1"), HeapTag("JVC1"), HeapTag("JVE1")};
    for (int32_t g = 0; g < 4; g++) {
        for (int32_t i = 0; i < 3; i++) {
            // The value numbers the twelve triggers in groups of three: "JVC2" is group 2, item 1,
            // giving 7. It fits the 12 entries of `fired`.
            SetCallback(AcademyLib_FindNode(page, kEventTags[g] + uint32_t(i)), Academy_EventTriggerCallback,
                        uint64_t(g * 3 + i));
        }
    }
    // The index offsets are saved before the next line clears them for the page. GoBack restores
    // them, and a quiz request carries the vertical one.
    Academy_PushReaderHistory();
    r.x_offset = r.y_offset = r.y_target = 0;
    Academy_SetNodeBits(w.prompt, kUiVisible, false);
    Academy_SetNodeBits(w.offer, kUiVisible, false);
    r.page = 1;
    // Message variables 2 and 3 hold the page and the page count here; on an index ReaderStep
    // gives them the entry number and the total.
    Msg_SetNumberVar(2, 1);
    r.page_count = uint16_t(Academy_LessonPageCount(r.current_script));
    Msg_SetNumberVar(3, r.page_count);
    // The page region is pushed once per opened page, before its assets are preloaded, and GoBack
    // pops it. The flag keeps push and pop paired.
    if (gAcademy.lesson_region_pushed == 0) {
        AcademyLib_PushRegion(kPageTag);
        gAcademy.lesson_region_pushed = 1;
    }
    Archive_PreloadUiScriptAssets(TreeOf(r.current_script)->file, nullptr);
    ShowTree(r.current_script, true);
    ShowTree(previous, false);
    ShowTree(49, false);
    ShowTree(48, true);
    Music_Start(103);
}

// Undoes OpenEntry: restores the saved offsets, pops the page region and swaps the visible trees
// back. `y_offset` and `y_target` are set together so that no leftover scrolling runs.
void GoBack(int32_t target) {
    AcademyReader& r = gAcademyReader;
    Work& w = W();
    r.band_frames = 0;
    Academy_ResetTriggers();
    r.mode = 0;
    r.drawn_once = 0;
    const int32_t previous = r.current_script;
    r.current_script = target;
    AcademyReaderHistory h{};
    if (Academy_PopReaderHistory(&h) != 0) {
        r.x_offset = h.x;
        r.y_offset = r.y_target = h.y;
    }
    UiNode* title = Find(target, r.current_entry);
    if (title != nullptr) {
        const int32_t height = r.window_height;
        const int32_t d = height - title->y;
        // Keeps the saved scroll unless it is more than half a window from the selected title.
        // With height 200, title y 500 and offset -100, d is -300 and the gap of 200 exceeds 100,
        // so the offset becomes -300. A title at y 50 gives d = 150, which is cut to 0.
        if (std::abs(d - r.y_offset) > height / 2) {
            r.x_offset = 0;
            r.y_offset = r.y_target = std::min(d, 0);
        }
    }
    Academy_StopLessonCry();
    if (gAcademy.lesson_region_pushed != 0) {
        AcademyLib_PopRegion(kPageTag);
        gAcademy.lesson_region_pushed = 0;
    }
    ShowTree(target, true);
    ShowTree(previous, false);
    ShowTree(48, false);
    ShowTree(49, true);
    Academy_SetNodeBits(w.band[0], kUiVisible, true);
    ShowTree(88, true);
    Academy_SetNodeBits(w.host_joba, kUiVisible | kUiDraws, true);
    Music_Start(7);
}

int32_t IndexMode(const AcademyLessonEntry* row) {
    AcademyReader& r = gAcademyReader;
    // Input waits until the index has been drawn, has stopped moving and the selected entry's node
    // has been drawn since the last step.
    if (r.drawn_once == 0 || r.index_direction != 0 || r.entry_node_drawn == 0) {
        return 0;
    }
    const uint16_t repeated = Academy_Repeated(), pressed = Academy_Pressed();
    if ((repeated & kUp) != 0) {
        if (row != nullptr && row->up != 0) {
            Academy_PlaySound(kSoundEventCursor);
            // The entry and its index tag move as a pair, both taken from the row being left;
            // `row` still points to the old one here.
            r.current_entry = row->up;
            r.current_index_tag = row->index_up;
        }
    } else if ((repeated & kDown) != 0) {
        if (row != nullptr && row->down != 0) {
            Academy_PlaySound(kSoundEventCursor);
            r.current_entry = row->down;
            r.current_index_tag = row->index_down;
        }
    } else if ((pressed & kA) != 0) {
        if (row != nullptr && row->page_script != -1 && row->page_script != r.current_script) {
            Academy_PlaySound(kSoundEventAcademyOpen);
            OpenEntry();
        }
    } else if ((pressed & kB) != 0) {
        Academy_PlaySound(kSoundEventBack);
        if (gAcademyHooks.set_course_return != nullptr) {
            gAcademyHooks.set_course_return(0, r.book);
        }
        return -1;
    }
    return 0;
}

// Back from a page (or the offer) to the row's return script: -1 leaves the reader.
int32_t ReturnFromPage(const AcademyLessonEntry* row) {
    // A return script equal to the current one counts as no destination, so a page cannot go back
    // to itself.
    if (row == nullptr || row->return_script == -1 || row->return_script == gAcademyReader.current_script ||
        TreeOf(row->return_script) == nullptr) {
        return -1;
    }
    GoBack(row->return_script);
    AcademyLib_MarkScreenMoving();
    return 0;
}

int32_t PageMode(const AcademyLessonEntry* row) {
    AcademyReader& r = gAcademyReader;
    Work& w = W();
    // Confirming is possible only on the last page and only while no page turn is under way.
    const bool last_still = r.page == r.page_count && r.scrolling == 0;
    Academy_SetNodeBits(w.prompt, kUiVisible, last_still);
    if (last_still) {
        const float k = gAcademyPromptFactor;
        w.prompt_record.scale_x = w.prompt_record.scale_y = 1.0f + k * Math_Cos(w.prompt_phase);
        // The 16-bit phase wraps to its start after 8 frames, so the pulse repeats every 8 frames.
        // It stands still while the prompt is hidden.
        w.prompt_phase = uint16_t(w.prompt_phase + 0x2000);
    }
    const uint16_t held = Input_Held(0);
    // A held direction blocks A and B, so a page cannot be left or confirmed in the middle of a
    // turn. An allocated cry region blocks them as well.
    if (r.drawn_once == 0 || gAcademyTriggers.cry_region != 0 || (held & kDpad) != 0 ||
        (Academy_Repeated() & (kUp | kDown)) != 0) {
        return 0;
    }
    const uint16_t pressed = Academy_Pressed();
    if ((pressed & kA) != 0) {
        // A is tested before B, so pressing both on an earlier page does nothing.
        if (!last_still) {
            return 0;
        }
        // With an opponent set, the reader was opened straight on a page, so both A and B leave
        // with -2 and no quiz is offered.
        if (gAcademyLessonStart.opponent != 0) {
            Academy_PlaySound(kSoundEventBack);
            Music_Start(7);
            return -2;
        }
        r.mode = 2;
        r.choice = 0;
        Academy_SetNodeBits(w.offer, kUiVisible, true);
        r.offer_frames = 0;
        for (UiNode* mark : w.choice_marks) {
            Academy_SetNodeBits(mark, kUiVisible, false);
        }
        Academy_SetNodeBits(w.prompt, kUiVisible, false);
        Academy_PlaySound(kSoundEventAcademyConfirm);
    } else if ((pressed & kB) != 0 && Academy_TriggerSounding() == 0) {
        Academy_PlaySound(kSoundEventBack);
        if (gAcademyLessonStart.opponent != 0) {
            Music_Start(7);
            return -2;
        }
        return ReturnFromPage(row);
    }
    return 0;
}

int32_t OfferMode(const AcademyLessonEntry* row) {
    AcademyReader& r = gAcademyReader;
    Work& w = W();
    // The first three steps of the offer only count; from the fourth on the window node is no
    // longer drawn. Declining turns it on again.
    if (r.offer_frames < 3) {
        r.offer_frames++;
    } else {
        Academy_SetNodeBits(w.window, kUiDraws, false);
    }
    const uint16_t pressed = Academy_Pressed();
    // Accepting uses the choice made in earlier frames: Right and A pressed together while yes is
    // selected still accept.
    if ((pressed & kA) != 0 && r.choice == 0) {
        QuizRequest* request = gAcademy.link != nullptr ? gAcademy.link->request : nullptr;
        AcademyReaderHistory scratch{};
        // Takes back the index offset that OpenEntry saved. The scratch record starts at zero, so
        // an empty history gives a scroll of 0.
        Academy_PopReaderHistory(&scratch);
        if (request != nullptr) {
            request->lesson_entry = uint8_t(row != nullptr ? row->number : 0);
            request->saved_scroll = int16_t(scratch.y);
            request->book = uint8_t(gAcademy.screen == 5 ? 2 : gAcademy.screen == 4 ? 1 : 0);
        }
        Academy_PlaySound(kSoundEventAcademyChoose);
        return -3;
    }
    // Reached by B, or by A on no; either way the page is left as well, not just the offer.
    if ((pressed & (kA | kB)) != 0) {
        Academy_SetNodeBits(w.offer, kUiVisible, false);
        Academy_SetNodeBits(w.window, kUiDraws, true);
        Academy_PlaySound(kSoundEventBack);
        return ReturnFromPage(row);
    }
    const uint16_t before = r.choice;
    if ((pressed & kLeft) != 0) {
        r.choice = 0;
    } else if ((pressed & kRight) != 0) {
        r.choice = 1;
    }
    if (r.choice != before) {
        Academy_PlaySound(kSoundEventCursor);
    }
    // Labels and marks are refreshed every step, which is also what first shows a mark after
    // PageMode has hidden both.
    const bool yes = r.choice == 0;
    Academy_SetTextColours(w.choice_labels[0], yes ? kYellow : kWhite, yes ? kYellow : kWhite, kWhere);
    Academy_SetTextColours(w.choice_labels[1], yes ? kWhite : kYellow, yes ? kWhite : kYellow, kWhere);
    Academy_SetNodeBits(w.choice_marks[1], kUiVisible, yes);
    Academy_SetNodeBits(w.choice_marks[0], kUiVisible, !yes);
    return 0;
}

int32_t ReaderStep() {
    AcademyReader& r = gAcademyReader;
    Work& w = W();
    const bool band = AcademyLib_WasFullRedraw() != 0 || r.band_frames < 10;
    Academy_SetNodeBits(w.band[0], kUiVisible, band);
    Academy_SetNodeBits(w.band[1], kUiVisible, band);
    // The count stops at 1000, well past the 10 that matters, so the 16-bit field cannot overflow.
    if (r.band_frames < 1000) {
        r.band_frames++;
    }
    if (r.state != 4) {
        return 0;
    }
    const AcademyLessonEntry* row = CurrentRow();
    // Limited to index scripts so that the page numbers set by OpenEntry are not overwritten while
    // a page is shown.
    if (IsIndexScript(r.current_script)) {
        Msg_SetNumberVar(2, row != nullptr ? row->number & 0xFF : 0);
        Msg_SetNumberVar(3, r.current_script == 89 ? 20 : 11);
    }
    AcademyScaledSprite* arrows = r.mode == 0 ? w.arrows[0] : w.arrows[1];
    AcademyLib_PulseArrowUp(&arrows[0], gAcademyFrameCounter);
    AcademyLib_PulseArrowDown(&arrows[1], gAcademyFrameCounter);
    int32_t result = 0;
    switch (r.mode) {
        case 0: result = IndexMode(row); break;
        case 1: result = PageMode(row); break;
        default: result = OfferMode(row); break;
    }
    // Cleared after the handler has read it, so IndexMode needs a fresh drawing of the entry
    // before it takes the next input.
    r.entry_node_drawn = 0;
    return result;
}

}  // namespace

// A row is 14 words of 4 bytes, which matches the 56-byte AcademyLessonEntry, so book 1 starts at
// word 1 * 24 * 14 = 336. A book other than 1 or 2 reads as book 0.
const AcademyLessonEntry* Academy_LessonEntries(int32_t book) {
    const int32_t b = book == 1 || book == 2 ? book : 0;
    return reinterpret_cast<const AcademyLessonEntry*>(&gAcademyLessonEntries[b * kLessonEntryRows * 14]);
}

int32_t Academy_CountLessonRows(const AcademyLessonEntry* table) {
    int32_t n = 0;
    // The limit is tested before the row is read, so a full table of 24 rows needs no end row.
    while (table != nullptr && n < kLessonEntryRows && table[n].id != 0) {
        n++;
    }
    return n;
}

const AcademyLessonEntry* Academy_FindLessonRow(const AcademyLessonEntry* table, uint32_t id) {
    const int32_t rows = Academy_CountLessonRows(table);
    for (int32_t i = 0; i < rows; i++) {
        if (table[i].id == id) {
            return &table[i];
        }
    }
    return nullptr;
}

// The table holds pairs of script and count. A stored count below 1 is raised to 1, so `page` = 1
// is a valid page for every script.
int32_t Academy_LessonPageCount(int32_t script) {
    for (int32_t i = 0; i < kLessonPageCountRows; i++) {
        if (gAcademyLessonPageCounts[2 * i] == script) {
            return std::max<int32_t>(gAcademyLessonPageCounts[2 * i + 1], 1);
        }
    }
    std::fprintf(stderr, "[academy] page %d has no page count\n", script);
    return 1;
}

// Rows are four words long and begin with the script; the returned pointer is to that first word,
// not to the trigger data after it.
const int16_t* Academy_LessonTriggerRow(int32_t script) {
    for (int32_t i = 0; i < kLessonTriggerRows; i++) {
        if (gAcademyLessonTriggers[4 * i] == script) {
            return &gAcademyLessonTriggers[4 * i];
        }
    }
    return nullptr;
}

void Academy_PushReaderHistory() {
    AcademyReader& r = gAcademyReader;
    if (r.depth < 10) {
        r.history[r.depth] = {r.x_offset, r.y_offset};
        r.depth++;
    }
}

// Returns 1 when an entry was taken and 0 when the history is empty, in which case `out` is left
// as the caller set it.
int32_t Academy_PopReaderHistory(AcademyReaderHistory* out) {
    AcademyReader& r = gAcademyReader;
    if (r.depth == 0) {
        return 0;
    }
    r.depth--;
    if (r.depth < 10) {
        *out = r.history[r.depth];
    }
    return 1;
}

void Academy_SetLessonResumePoint(int32_t book, int32_t n) {
    const AcademyLessonEntry* table = Academy_LessonEntries(book);
    const int32_t rows = Academy_CountLessonRows(table);
    // n = 3 picks table[2]; 0, a negative number or one past the last row picks table[0].
    const int32_t i = n >= 1 && n <= rows ? n - 1 : 0;
    // Clearing the whole record also clears `opponent`, so the next start goes to the index and
    // not straight to a page.
    gAcademyLessonStart = {};
    if (rows > 0) {
        gAcademyLessonStart.entry = table[i].id;
        gAcademyLessonStart.index_tag = table[i].index_tag;
    }
}

void Academy_InitLessonReader(int32_t kind) {
    AcademyReader& r = gAcademyReader;
    r = {};
    // Must come before BuildReader, which picks the script list and the colours by book. Screens
    // 3, 4 and 5 give 0, 1 and 2, and others are clamped into that range.
    r.book = std::clamp(gAcademy.screen - 3, 0, 2);
    gAcademyTriggers = {};
    BuildReader();
    r.state = 4;
    Sprite_LoadFile(171);
    r.decoration = Sprite_Get(171, 2);
    const AcademyLessonStart& start = gAcademyLessonStart;
    if (start.opponent == 0) {
        // An entry of 0 keeps the first row selected during the build. Otherwise the index reopens
        // at the scroll saved in the quiz request, or at 0 without a request.
        if (start.entry != 0) {
            r.current_entry = start.entry;
            r.current_index_tag = start.index_tag;
            const QuizRequest* request = gAcademy.link != nullptr ? gAcademy.link->request : nullptr;
            r.y_offset = r.y_target = request != nullptr ? request->saved_scroll : 0;
        }
    } else {
        r.current_entry = start.entry;
        r.current_index_tag = start.index_tag;
        const AcademyLessonEntry* row = CurrentRow();
        if (row != nullptr && row->page_script != -1 && row->page_script != r.current_script) {
            OpenEntry();
        }
    }
    r.frames = 0;
}

int32_t Academy_RunLessonReader() {
    AcademyReader& r = gAcademyReader;
    if (r.frames > 4) {
        // The counter rises again at the end of a step that stays here, so it moves between 5 and
        // 6 and cannot overflow its 16 bits.
        r.frames = 5;
        AcademyLib_MarkScreenStill();
    }
    const int32_t result = ReaderStep();
    if (result < 0) {
        Academy_StopLessonCry();
    }
    // Turns the step's result into the next screen: 0 stays here, -1 goes to 36 and -2 to 31. For
    // -3 the screen number is unchanged, and the exit code and the request's kind carry the quiz.
    switch (result) {
        case -3: {
            QuizRequest* request = gAcademy.link != nullptr ? gAcademy.link->request : nullptr;
            if (request != nullptr) {
                request->kind = 11;
            }
            gAcademy.exit_code = 3;
            return gAcademy.screen;
        }
        case -2: return 31;
        // Forgetting the entry makes the next start without a new resume point open on the first
        // row.
        case -1: gAcademyLessonStart.entry = 0; return 36;
        default: r.frames++; return gAcademy.screen;
    }
}

void Academy_DrawLessonReader() {
    AcademyReader& r = gAcademyReader;
    Work& w = W();
    const int16_t* list = ScriptList(r.book);
    // List order is drawing order, so later scripts in the book's list are drawn over earlier
    // ones.
    for (int32_t i = 0; i < kLessonScriptLimit && i < kLessonListWords; i++) {
        const int32_t s = list[i];
        if (s == -1 || s == 0) {
            break;
        }
        // The cover's decoration records are set just before its tree is drawn, since they belong
        // to nodes of that tree.
        if (s == 49) {
            const uint32_t a = RgbaWord(kColourA[r.book]), b = RgbaWord(kColourB[r.book]);
            AcademyLib_SetAnimSpriteMirror(&w.decorations[0][1], &w.decorations[0][0], 0, 0, 8, 0, 0, 15, b, b,
                                           r.decoration);
            AcademyLib_SetAnimSpriteFlipped(&w.decorations[0][3], &w.decorations[0][2], 0, 0, 8, 0, 0, 15, a, a,
                                            r.decoration);
        }
        UiNode* root = r.trees[i].root;
        // Mode changes only switch the visibility flags; all the trees remain built, and the
        // hidden ones are passed over here.
        if (root != nullptr && (root->flags & kUiVisible) != 0) {
            Ui_DrawTree(root);
        }
    }
    // The first draw after a mode change leaves out the arrows and ends here; setting the flag
    // lets the handlers accept input from the next step.
    if (r.drawn_once == 0) {
        r.drawn_once = 1;
        return;
    }
    if (r.mode != 0) {
        // An arrow shows only where there is a page to turn to: page 1 has no up arrow and the
        // last page no down arrow.
        if (r.page > 1) AcademyLib_DrawScaledSpriteList(&w.arrows[1][0]);
        if (r.page < r.page_count) AcademyLib_DrawScaledSpriteList(&w.arrows[1][1]);
    } else {
        // On the index, the two row flags kept with the reading window decide the arrows instead
        // of a page number.
        if (r.first_row_below_top == 0) AcademyLib_DrawScaledSpriteList(&w.arrows[0][0]);
        if (r.last_row_above_bottom == 0) AcademyLib_DrawScaledSpriteList(&w.arrows[0][1]);
    }
    r.drawn_once = 1;
}
