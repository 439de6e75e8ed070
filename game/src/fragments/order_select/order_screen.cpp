// fragment12: the order screen's entry, its frame and the team blocks it writes.
//
// The entry (heap region "OGNZ", display lists, screen, assets, rectangle lists), the set-up from
// the battle parameters (who takes part, how many each picks, labels, layout), the frame and the
// team blocks (a replay takes each side's recorded order: a byte counts when it names an unpicked
// member with a species, otherwise the next unpicked member in team order).
#include <cstring>
#include <initializer_list>

#include "data/battle_record.h"
#include "data/session.h"
#include "fragments/menu_library/menu_library.h"
#include "fragments/order_select/order_select.h"
#include "fragments/order_select/order_select_internal.h"
#include "fragments/team_pick/team_pick.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/text.h"
#include "kernel/assets.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "graphics/sprite.h"
#include "pending/pending.h"
#include "port/enhancements/EnhancementSettings.h"
#include "sound/game_sound.h"
#include "fragments/order_select/order_select_hooks.h"

namespace {

constexpr uint32_t kRegion = 0x4F474E5A;  // "OGNZ"
// The top bit of the rules' flags. In the one-per-side set-up it raises each side's picks from
// three to six, and the help bar is told about it as well.
constexpr uint32_t kSixEach = 0x80000000u;

// Static, so it outlives the heap region and is reused by the next run. OrderSelect_Init zeroes it
// before setting anything, so no state carries over.
OrderScreen g_screen;
// 1 when the choice went through, 0 after a cancel. The loop sets it and OrderSelect_Run reads it
// to decide whether the team blocks are written.
uint32_t g_result = 0;
MenuRectList* g_lists = nullptr;
const uint16_t* g_background = nullptr;

const RulesRecord* Rules(const BattleParams* p) {
    return p != nullptr ? p->rules : nullptr;
}

// The side's trainer picture, read from the cartridge by the side's two picture values.
void* TrainerPicture(const BattleParams* p, int32_t side) {
    // Side 0 uses values 0 and 1, side 1 values 2 and 3. A failed allocation gives a null picture.
    // The buffer is not freed by the participant code here, so the call belongs between the
    // region's push and pop in OrderSelect_Run.
    void* buffer = Heap_Alloc(kRomImageBytes, 0);
    if (buffer == nullptr) {
        return nullptr;
    }
    return Sprite_ReadFromRom(buffer, p->values[2 * side], p->values[2 * side + 1]);
}

void ClosePlayers(OrderScreen* s) {
    for (int32_t i = 0; i < 4; i++) {
        if (s->active[i] != 0) {
            OrderPlayer_Close(&s->players[i]);
        }
    }
}

// The team block's bytes the screen writes.
enum BlockByte : int32_t {
    // These values are byte offsets from the start of the team block, applied through At.
    kPlayerCount = 2,
    kFirstCount = 3,
    kFirstKind = 4,
    kSecondKind = 5,
    kCreatureCount = 7,
    kChosenCount = 8,
    kChosenCount2 = 9,
    kLeadIndex = 10,
};

// Returns a reference so that callers can raise a count in place.
uint8_t& At(BattleTeam& block, BlockByte b) {
    return reinterpret_cast<uint8_t*>(&block)[b];
}

// A participant's picks that name a member with a species, in pick order, into the block.
void AppendPicks(BattleTeam& block, const OrderPlayer& p) {
    for (int32_t k = 0; k < p.toChoose && k < 6; k++) {
        const int32_t m = p.order[k];
        // The chosen count is also the next free index, so a skipped pick leaves no gap: an order
        // of 2, -1, 0 fills two neighbouring entries. The test against 12 keeps the write inside
        // the member list.
        if (m >= 0 && m < 6 && p.members[m].species != 0 && At(block, kChosenCount) < 12) {
            block.members[At(block, kChosenCount)] = p.members[m];
            At(block, kChosenCount)++;
        }
    }
}

// A participant's members with a species that he did not pick, in team order.
void AppendOthers(BattleTeam& block, const OrderPlayer& p) {
    for (int32_t m = 0; m < 6; m++) {
        // Appends at the creature count, which must therefore already equal the chosen count.
        // Starting from a lower value would overwrite the picks.
        if (p.members[m].species != 0 && !OrderPlayer_IsChosen(&p, m) && At(block, kCreatureCount) < 12) {
            block.members[At(block, kCreatureCount)] = p.members[m];
            At(block, kCreatureCount)++;
        }
    }
}

// A side's recorded order replaces its first participant's picks: a byte counts when it names an
// unpicked member with a species, otherwise the next unpicked member in team order is taken.
void ReplayPicks(OrderPlayer& p, const void* record, int32_t side) {
    // Filling with 0xFF bytes makes each int8_t entry -1. It has to come first, or the
    // participant's own picks would count as already taken when the recorded bytes are checked.
    std::memset(p.order, -1, sizeof p.order);
    for (int32_t k = 0; k < p.toChoose && k < 6; k++) {
        int32_t m = BattleRecord_GetOrderByte(record, side, k);
        // With three to choose, six members with a species and recorded bytes 4, 4, 9, the first 4
        // stands, the second is already picked and becomes 0, and 9 is out of range and becomes 1.
        if (m < 0 || m >= 6 || p.members[m].species == 0 || OrderPlayer_IsChosen(&p, m)) {
            m = -1;
            for (int32_t n = 0; n < 6 && m < 0; n++) {
                if (p.members[n].species != 0 && !OrderPlayer_IsChosen(&p, n)) {
                    m = n;
                }
            }
        }
        // Still -1 when no unpicked member with a species is left; AppendPicks skips such an
        // entry.
        p.order[k] = int8_t(m);
    }
}

}  // namespace

OrderScreen* OrderSelect_Screen() {
    return &g_screen;
}

int32_t OrderSelect_CancelAllowed(const BattleParams* params) {
    return params->academy;
}
int32_t OrderSelect_Replay(const BattleParams* params) {
    return params->from_stored_pair;
}
int32_t OrderSelect_BackgroundOverride(const BattleParams* params) {
    // Bits 8 to 15 of the word. For 0x00120500 this gives 5, and OrderSelect_Room gives 18 from
    // the upper half.
    return int32_t((params->mode_and_room >> 8) & 0xFF);
}
int32_t OrderSelect_Room(const BattleParams* params) {
    // The cast to 16 bits keeps the sign, so an upper half of 0xFFFF reads as room -1.
    return int16_t(params->mode_and_room >> 16);
}

// Picks the file number in rising priority: 0 without rules, then the rules' own file, then the
// special kinds, then the override byte. Kind 6 in group 1 gives 27, but an override byte of 4
// turns that into 14. The rules may be null, the parameters may not.
int32_t OrderSelect_GetBackground(const BattleParams* params) {
    const RulesRecord* rules = Rules(params);
    int32_t b = 0;
    if (rules != nullptr) {
        if (rules->kind == 14) {
            b = 23;
        } else {
            b = rules->info_file;
            const int32_t g = Session_RoomToGroup(OrderSelect_Room(params));
            if (rules->kind == 6 && g >= 0 && g <= 2) {
                static constexpr int32_t kGroupBackgrounds[3] = {26, 27, 13};
                b = kGroupBackgrounds[g];
            }
        }
    }
    const int32_t override_byte = OrderSelect_BackgroundOverride(params);
    return override_byte == 5 ? 46 : override_byte == 4 ? 14 : b;
}

// Participant bytes 0, -1, 1, -2 name controllers 0 and 1, so the answer is 2. Negative bytes
// never match a candidate.
int32_t OrderSelect_ComputerLabel(const int8_t* participants) {
    for (int32_t c = 0; c < 4; c++) {
        bool named = false;
        for (int32_t i = 0; i < 4; i++) {
            named = named || participants[i] == c;
        }
        if (!named) {
            return c;
        }
    }
    // Reached only when the four bytes name all four controllers. No byte is -1 then, so the team
    // set-up has no computer to give this label to.
    return 0;
}

void OrderSelect_Init(OrderScreen* screen, BattleParams* params) {
    std::memset(screen, 0, sizeof *screen);
    screen->params = params;
    OrderColumn_Init(&screen->columns[0], 0);
    OrderColumn_Init(&screen->columns[1], 1);
    const RulesRecord* rules = Rules(params);
    const int32_t computer = OrderSelect_ComputerLabel(params->participants);
    const int32_t limit = rules != nullptr ? rules->level_sum_limit : 0;
    const int32_t cancel = OrderSelect_CancelAllowed(params);
    const int32_t replay = OrderSelect_Replay(params);
    const bool six_each = rules != nullptr && (rules->flags & kSixEach) != 0;
    // One participant per side: the slots used are 0 and 3, which also serve as screen positions,
    // and the label is simply the side. Slots 1 and 2 stay inactive from the memset.
    if (params->team_mode == 0) {
        for (int32_t side = 0; side < 2; side++) {
            const int32_t slot = 3 * side;
            OrderPlayer_Init(&screen->players[slot], params->participants[side], slot, side, six_each ? 6 : 3,
                             params->parties[side], &screen->columns[side], 1, cancel, limit, params->names[side],
                             TrainerPicture(params, side), replay);
            screen->active[slot] = 1;
        }
        return;
    }
    for (int32_t i = 0; i < 4; i++) {
        const int8_t byte = params->participants[i];
        // -1 marks a computer participant, anything lower an empty place.
        if (byte < -1) {
            continue;
        }
        const int32_t side = i / 2;
        const int32_t label = byte == -1 ? computer : byte;
        // Only the first place of a side can count as alone, which also keeps i + 1 in range.
        // Bytes 0, -2, 1, 2 give slot 0 six picks and a trainer picture, while slots 2 and 3 pick
        // three each. A lone participant in slot 2 is shown at screen position 3.
        const bool alone = i % 2 == 0 && params->participants[i + 1] < -1;
        OrderPlayer_Init(&screen->players[i], byte, alone ? 3 * side : i, label, alone ? 6 : 3, params->parties[i],
                         &screen->columns[side], 0, cancel, limit, params->names[i],
                         alone ? TrainerPicture(params, side) : nullptr, replay);
        screen->active[i] = 1;
    }
}

void OrderSelect_Open(OrderScreen* screen) {
    for (int32_t i = 0; i < 4; i++) {
        OrderPlayer& p = screen->players[i];
        if (screen->active[i] != 0 && (p.state == 0 || p.state == 6)) {
            // A participant caught sliding out keeps his timer, so he turns round from where he
            // is; only a fresh one starts at zero.
            if (p.state == 0) {
                p.timer = 0.0f;
            }
            p.state = 1;
        }
    }
    Sound_PlayEventEffect(kSoundEventWindowInLeft);
    for (OrderColumn& c : screen->columns) {
        OrderColumn_Open(&c);
    }
}

void OrderSelect_CloseAll(OrderScreen* screen) {
    ClosePlayers(screen);
    for (OrderColumn& c : screen->columns) {
        OrderColumn_Close(&c);
    }
}

void OrderSelect_Update(OrderScreen* screen, MenuRectList* lists) {
    // Tests the flag left by an earlier frame, so closing begins one frame after everyone is found
    // waiting, and is then repeated each frame.
    if (screen->allWaiting != 0) {
        OrderSelect_CloseAll(screen);
    }
    // Requests are read before the participants are updated, so one raised during this frame's
    // update takes effect on the next frame. Once set, the flag stays set.
    if (screen->cancelled == 0) {
        for (int32_t i = 0; i < 4; i++) {
            if (screen->active[i] != 0 && screen->players[i].cancelRequest != 0) {
                screen->cancelled = 1;
                break;
            }
        }
    }
    // A cancel closes everybody, a participant reading the level message too, and goes on closing:
    // one that was closed only once would stay on its message and the screen would never end.
    if (screen->cancelled != 0) {
        for (int32_t i = 0; i < 4; i++) {
            OrderPlayer& p = screen->players[i];
            if (screen->active[i] != 0 && p.state == 4) {
                p.timer = 16.0f;
                p.state = 6;
            }
        }
        ClosePlayers(screen);
    }
    bool waiting = true;
    for (int32_t i = 0; i < 4; i++) {
        if (screen->active[i] != 0) {
            OrderPlayer_Update(&screen->players[i], lists);
            waiting = waiting && OrderPlayer_IsWaiting(&screen->players[i]);
        }
    }
    // The flag latches, so the music is stopped once, not on each frame spent waiting.
    if (waiting && screen->allWaiting == 0) {
        Sound_StopMusic(16);
        screen->allWaiting = 1;
    }
    for (OrderColumn& c : screen->columns) {
        OrderColumn_Update(&c, lists);
    }
}

// A cancel is reported only after the active participants have finished sliding out, because the
// done test comes first.
int32_t OrderSelect_GetResult(const OrderScreen* screen) {
    for (int32_t i = 0; i < 4; i++) {
        if (screen->active[i] != 0 && !OrderPlayer_IsDone(&screen->players[i])) {
            return 0;
        }
    }
    return screen->cancelled != 0 ? -1 : 1;
}

void OrderSelect_Draw(OrderScreen* screen, MenuRectList* lists) {
    for (int32_t i = 0; i < 4; i++) {
        if (screen->active[i] != 0) {
            OrderPlayer_Draw(&screen->players[i], lists);
        }
    }
    for (OrderColumn& c : screen->columns) {
        OrderColumn_Draw(&c, lists);
    }
}

void OrderSelect_DrawFrame() {
    Screen_BeginDraw();
    MenuLib_SwapLastColorImage();
    if (g_background != nullptr) {
        // The whole picture is redrawn only when the full-screen rectangle is marked or there are
        // no lists. Otherwise just the help bar's strip is restored (417 + 63 = 480), before the
        // bar is drawn over it.
        if (g_lists == nullptr || MenuLib_IsRectMarked(g_lists, OrderDetail::kScreenKey)) {
            MenuLib_DrawBackgroundRect(g_background, 0, 0, 640, 480);
        } else {
            MenuLib_DrawBackgroundRect(g_background, 0, 417, 560, 63);
        }
    }
    const RulesRecord* rules = Rules(g_screen.params);
    OrderSelect_DrawHelpBar(rules != nullptr && (rules->flags & kSixEach) != 0,
                                            OrderSelect_CancelAllowed(g_screen.params));
    OrderSelect_Draw(&g_screen, g_lists);
    OrderSelectHooks_ReaderOrderScreenFrame();
    Screen_PresentFrame();
}

void OrderSelect_Loop() {
    Screen_PresentBlankFrames(2);
    Screen_FadeIn(3);
    Music_Start(28);
    // Phase 0 waits for the fade-in, 1 for a result, 2 for the fade-out. Updating and drawing go
    // on in each phase, and a result reached during the fade-in is held until phase 1.
    int32_t phase = 0;
    for (;;) {
        Input_ReadPads();
        func_816018CC(1);
        if (g_lists != nullptr) {
            // The order matters: swap the lists, add this frame's rectangles, let the update add
            // its own, then compare. Drawing comes last because it reads the marks.
            MenuLib_SwapRectLists(g_lists);
            MenuLib_AddRect(g_lists, OrderDetail::kScreenKey, 0, 0, 0, 640, 480);
            MenuLib_AddRect(g_lists, OrderDetail::kHelpKey, 1, 0, 417, 560, 63);
        }
        OrderSelect_Update(&g_screen, g_lists);
        if (g_lists != nullptr) {
            MenuLib_DiffRectLists(g_lists);
        }
        OrderSelect_DrawFrame();
        if (phase == 0) {
            phase = Screen_GetFadeState() == 0 ? 1 : 0;
        } else if (phase == 1) {
            const int32_t r = OrderSelect_GetResult(&g_screen);
            if (r != 0) {
                Screen_FadeOut(5);
                // Only a cancel needs this fade; on the normal way out OrderSelect_Update has
                // already stopped the music.
                if (r < 0) {
                    Sound_FadeOutAll(5);
                }
                g_result = r > 0 ? 1 : 0;
                phase = 2;
            }
        } else if (Screen_GetFadeState() == 1) {
            return;
        }
    }
}

uint32_t OrderSelect_Run(uint64_t, uint64_t params_word) {
    auto* params = reinterpret_cast<BattleParams*>(uintptr_t(params_word));
    g_result = 0;
    OrderDetail::ResetHelpBar();
    Heap_PushRegion(kRegion);
    Gfx_AllocDisplayLists(0x50000 + enh_summary_bars_dyn_extra(), 0);
    ScreenContext* screen = Screen_Create(1, 0, 2, 0, 2, 1);
    Archive_OpenCommon(79);
    g_background = static_cast<const uint16_t*>(Archive_GetRomt8File(OrderSelect_GetBackground(params)));
    Text_CreatePrinter(28, 0);
    Sprite_LoadFile(121);
    MenuLib_LoadAssetsWithPictures();
    for (uint16_t file : {49, 50, 61, 63, 62, 64, 51}) {
        Sprite_LoadFile(file);
    }
    for (int32_t file : {17, 8, 12, 13, 6}) {
        Msg_LoadFile(file);
    }
    Seg_LoadFile(1, 0x446E30, 0x447D00, 0);
    // The arena first claims the whole free heap and is trimmed once the lists exist. The trim
    // must precede OrderSelect_Init, which allocates the trainer pictures from the same heap.
    HeapArena* arena = Heap_CreateArena(uint32_t(Heap_GetFreeSize()), 0);
    g_lists = MenuLib_CreateRectLists(arena, 1, 18);
    Heap_TrimArena(arena);
    OrderSelect_Init(&g_screen, params);
    OrderSelect_Open(&g_screen);
    Screen_Open(screen);
    OrderSelect_Loop();
    OrderSelectHooks_ReaderOrderScreenEnd();
    Screen_PresentBlankFrames(3);
    // Runs before the region is popped. After a cancel the battle set-up's team blocks are left
    // untouched.
    if (g_result == 1) {
        OrderSelect_WriteTeams(&g_screen);
    }
    Screen_Close();
    Archive_ForgetCommon();
    Gfx_FreeDisplayLists();
    Heap_PopRegion(kRegion);
    // The lists and background were obtained inside the region just popped, so the pointers are
    // cleared rather than left dangling.
    g_lists = nullptr;
    g_background = nullptr;
    return g_result;
}

void OrderSelect_WriteTeams(OrderScreen* screen) {
    BattleParams* params = screen->params;
    BattleSetup* records = params->team_records;
    void* record = params->stored_pair;
    const bool replay = OrderSelect_Replay(params) != 0;
    if (records == nullptr) {
        return;
    }
    if (!replay) {
        func_842033EC(reinterpret_cast<BattleTeamFields*>(records->teams), params->rules);
    } else if (record != nullptr) {
        for (int32_t side = 0; side < 2; side++) {
            // Only the first participant of each side is replayed from the record; a second one
            // keeps the order he already has.
            if (OrderPlayer* first = screen->columns[side].players[0]) {
                ReplayPicks(*first, record, side);
            }
        }
    }
    for (int32_t side = 0; side < 2; side++) {
        BattleTeam& block = records->teams[side];
        const OrderColumn& column = screen->columns[side];
        // Must be zeroed before any pick is appended, since AppendPicks uses it as its write
        // index.
        At(block, kChosenCount) = 0;
        At(block, kPlayerCount) = 0;
        At(block, kLeadIndex) = 0;
        // Label of the ball in lane 0. An empty lane holds -1, which no participant's unsigned
        // label equals, so the lead index then stays 0.
        const int16_t first_ball = column.stack.lanes[0].label;
        const BlockByte kinds[2] = {kFirstKind, kSecondKind};
        for (int32_t n = 0; n < 2; n++) {
            const OrderPlayer* p = column.players[n];
            if (p == nullptr) {
                continue;
            }
            At(block, kPlayerCount)++;
            // A computer has a negative controller, so its label is stored instead.
            At(block, kinds[n]) = uint8_t(p->controller >= 0 ? p->controller : p->label);
            if (n == 0) {
                if (!replay && record != nullptr) {
                    BattleRecord_SetOrder(record, side, p->order);
                }
                std::memcpy(block.name, p->name, sizeof block.name);
            }
            if (p->label == first_ball) {
                // Taken before this participant's picks are appended, so it points at his first
                // one. If the second participant owns that ball and the first placed three picks,
                // the index is 3.
                At(block, kLeadIndex) = At(block, kChosenCount);
            }
            AppendPicks(block, *p);
            if (n == 0) {
                At(block, kFirstCount) = At(block, kChosenCount);
            }
        }
        // Both counts start from the finished picks, after both participants. AppendOthers then
        // raises only the creature count: two participants with six members and three picks each
        // end at 6 chosen and 12 creatures.
        At(block, kChosenCount2) = At(block, kCreatureCount) = At(block, kChosenCount);
        for (const OrderPlayer* p : column.players) {
            if (p != nullptr) {
                AppendOthers(block, *p);
            }
        }
        // Clears the species of unused entries, so members from an earlier set-up do not linger
        // behind the new ones.
        for (int32_t k = At(block, kCreatureCount); k < 12; k++) {
            block.members[k].species = 0;
        }
        if (!replay) {
            TeamPick_Choose(side);
        }
    }
    // Comes after both blocks are complete. A replay skips it, leaving the stored record as it
    // was.
    if (!replay && record != nullptr) {
        BattleRecord_Fill(record, params);
    }
}
