// The mobile-link fragment's entry, one run of the screens, the state's set-up, the assets, the
// step with its pass-through states, the commit of the lists and the rules viewer.
//
// The entry (resume bytes of a state above 42 start afresh; a slot byte other than 0-3 is 7), the
// cartridge selection (without fragment10's host code: the first usable port the first time, 7 when
// none, a cancel when coming back), the state's set-up (a widget table that cannot run ends the
// mode with one "mobile brevast:" line), the assets, the step and the commit (a list, a bank or the
// mobile-link file not written keeps the reference copies and clears the saving flag, so that
// leaving the manager asks again).
#include <cstdio>
#include <cstring>

#include "data/save.h"
#include "fragments/menu_library/menu_library.h"
#include "fragments/mobile_link/mobile_link.h"
#include "fragments/widget_library/mobile_import.h"
#include "game_link.h"
#include "gbcart/gbcart.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "graphics/ui.h"
#include "kernel/assets.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "sound/game_sound.h"

namespace {

// Runs a menu mode: it opens a display, has a cartridge slot chosen, then alternates between one
// run of the screens and a new slot choice until a run ends with a nonzero result, the choice is
// cancelled or the set-up fails. Within a run, each frame is a step followed by a draw. The one
// static state is zeroed for each run, so what must outlive a run travels in the request. The
// lists are held twice, as working and reference copies, and a difference between the two is what
// a commit writes. Heap regions nest as MB_1, MB_2 and MBRC and must be popped in the reverse
// order.
MobileLinkState g_state;
ScreenContext* g_screen = nullptr;

constexpr uint32_t kShortTable = 0x8300F6C8;  // 27 widgets: no usable cartridge of the third edition
constexpr uint32_t kLongTable = 0x8300F738;   // 30 widgets
constexpr uint32_t kBackgroundRef = 0x8300F84C;
constexpr int32_t kMainScript = 199;
// Lies outside 0-3, so the slot <= 3 tests turn it away, and it stays distinct from the negative
// answer that means cancel.
constexpr uint32_t kNoCartridgeSlot = 7;

// True when no change of state is under way; the step handles pass-through states and the exit
// only then.
bool Settled(const WidgetPage& p) {
    return p.from_state == p.to_state;
}

void ClearResume(MobileLinkRequest* request) {
    std::memset(request->resume, 0, sizeof request->resume);
}

// A slot of the selection or the resume bytes: 0-3, else no usable cartridge.
int32_t UsableSlot(int32_t slot) {
    // A negative slot also becomes 7, so a cancel has to be caught before this point: both -1 and
    // 5 come out as 7.
    return slot >= 0 && slot <= 3 ? slot : int32_t(kNoCartridgeSlot);
}

// A slot whose cartridge has a load error counts as none; a usable one is marked in use.
int32_t TakeSlot(int32_t slot, MobileLinkRequest* request) {
    slot = UsableSlot(slot);
    if (slot <= 3 && GbCart_GetLoadError(slot) != 0) {
        slot = int32_t(kNoCartridgeSlot);
    }
    if (slot <= 3) {
        GbCart_MarkSlotInUse(slot);
    }
    // Slot 7 stops at the first test, so neither call is made for it. The flag picks the player's
    // picture in MobileLink_LoadAssets: 1 reads picture 0, 0 reads picture 1.
    request->player_look = slot <= 3 && GbCart_GetKind(slot) == 7 && func_800606F4(slot) != 0 ? 1 : 0;
    return slot;
}

// Compares raw bytes, so the same entries in another order count as a change.
bool ListsEqual(const MobileLinkState* s) {
    return std::memcmp(&s->lists, &s->reference, sizeof s->lists) == 0;
}

template <typename List>
bool Differs(const List& a, const List& b) {
    return std::memcmp(&a, &b, sizeof a) != 0;
}

// Loads again what depends on the current state, because assets may be loaded while the pages
// already stand on a later screen: after a resume, or on the way back from the rules viewer.
void LoadScreenPictures(MobileLinkState* s) {
    const int32_t from = s->page.from_state;
    if (from >= 10 && from <= 12) {
        if (const MobileBattleCard* card = MobileLink_CardUnderCursor(s)) {
            MobileLink_LoadCardCreaturePictures(card, s);
        }
    } else if (from == 16 || from == 18 || from == 19) {
        const MobileTeam* team = MobileLink_ChosenTeam(s);
        if (team != nullptr) {
            MobileLink_LoadTeamPictures(team, s);
        }
        // Runs even when no team is chosen, with a null team.
        MobileLink_CheckAllRules(s, team);
    } else if (from == 13) {
        if (const MobileBattleCard* card = MobileLink_CardUnderCursor(s)) {
            MobileLink_ClearEligibility(s);
            MobileLink_CheckParty(&s->result_a, &card->rules, s->party);
            // A nonzero check code sets bit 1 alone; otherwise the whole mask is cleared, dropping
            // what an earlier card left there.
            s->disabled_mask = s->result_a.code != 0 ? 2 : 0;
            Msg_SetNumberVar(1, card->rules.level_sum_limit);
            MobileLink_LoadCardCreaturePictures(card, s);
        }
    }
}

}  // namespace

MobileLinkState* MobileLink_State() {
    return &g_state;
}

void MobileLink_OpenDisplay() {
    Heap_PushRegion(HeapTag("MB_1"));
    Gfx_AllocDisplayLists(0x10000, 0);
    g_screen = Screen_Create(1, 0, 2, 0, 2, 1);
    Screen_Open(g_screen);
    Screen_WaitGfxReady();
}

void MobileLink_CloseDisplay() {
    Screen_Close();
    Gfx_FreeDisplayLists();
    Heap_PopRegion(HeapTag("MB_1"));
    g_screen = nullptr;
}

// Called before each selection so that old marks do not linger. After a nonzero result
// MobileLink_Main leaves the marks standing.
void MobileLink_ReleaseAllSlots() {
    for (int32_t slot = 0; slot < 4; slot++) {
        GbCart_ClearSlotInUse(slot);
    }
}

int32_t MobileLink_SelectCartridge(int32_t, int32_t, int32_t first_time, int32_t slot) {
    Heap_PushRegion(HeapTag("MBCS"));
    // These words live on the stack and are passed by address, so they are valid only while the
    // image runs.
    uint32_t parameters[2] = {17, first_time != 0 ? 0x6C610404u : 0x7C610404u};
    const int32_t answer = int32_t(Frag_RunImage(kLinkRange_fragment10, uint64_t(slot >= 0 && slot < 4 ? slot : 0),
                                                 uint64_t(reinterpret_cast<uintptr_t>(parameters))));
    Heap_PopRegion(HeapTag("MBCS"));
    // The answer counts only if the image has an entry; otherwise the code below makes the choice.
    if (Frag_ImageHasEntry(kLinkRange_fragment10)) {
        return answer;
    }
    // Without the selection screen the first usable port is taken the first time (none: no usable
    // cartridge); coming back is a cancel, or the mode could never be left.
    if (first_time == 0) {
        return -1;
    }
    const uint32_t usable = GbCart_GetUsableMask();
    for (int32_t port = 0; port < 4; port++) {
        // The shift binds tighter than the mask, so this tests bit number port: a mask of 0b1100
        // fails for ports 0 and 1 and returns 2.
        if ((usable >> port & 1) != 0) {
            return port;
        }
    }
    return int32_t(kNoCartridgeSlot);
}

bool MobileLink_InitState(MobileLinkState* s, MobileLinkRequest* request, int32_t slot) {
    std::memset(s, 0, sizeof *s);
    const int32_t kind = slot <= 3 ? GbCart_GetKind(slot) : 0;
    // Slot 7 gets the short table through the first test, as its kind is set to 0. A slot of 0-3
    // gets it for kinds 1 to 6; kind 7, for instance, takes the long one.
    const bool short_table = slot > 3 || (kind >= 1 && kind <= 6);
    const uint32_t table = short_table ? kShortTable : kLongTable;
    const uint32_t count = short_table ? 27 : 30;
    Widget** widgets = mobile_import_widget_table(table, count);
    if (!Widget_InitList(&s->page, 0, kMobileStateCount, widgets, nullptr, sizeof *s)) {
        std::fprintf(stderr, "mobile brevast: the widget table at 0x%08X cannot run; back to the main menu\n", table);
        return false;
    }
    s->request = request;
    s->sel.pending_pick = 0;
    request->result = 0;
    s->page.requested_state = 1;
    s->sel.slot = uint8_t(slot);
    static const int32_t kPresets[4] = {5, 12, 10, 0};
    for (int32_t i = 0; i < 4; i++) {
        // A preset that is not found leaves its record zeroed by the memset above.
        if (const RulesRecord* preset = Rules_GetPreset(kPresets[i])) {
            s->presets[i] = *preset;
        }
    }
    s->view_mode = 0;
    s->saving = 0;
    s->scroll_fraction = 0.0f;
    const uint8_t state = request->resume[kMobileResumeState];
    if (state != 0) {
        // This copy is sized by the selection and the one in MobileLink_CloseScreens by the resume
        // bytes, so the two must have the same size.
        std::memcpy(&s->sel, request->resume, sizeof s->sel);
        // The copy has just overwritten the slot with the saved one, which TakeSlot may since have
        // turned into 7.
        s->sel.slot = uint8_t(slot);
        // With all four equal the page counts as settled on the resumed screen at once, instead of
        // moving there from state 0.
        s->page.from_state = s->page.to_state = s->page.requested_state = s->page.displayed_state = state;
    }
    MobileLink_LoadLists(s);
    return true;
}

// Opens the MBRC region and leaves it open. MobileLink_ViewRules and MobileLink_CloseScreens pop
// it, so each call needs exactly one such pop.
void MobileLink_LoadAssets(MobileLinkState* s, int32_t script) {
    Heap_PushRegion(HeapTag("MBRC"));
    Archive_OpenCommon(351);
    for (int32_t file : {63, 15, 41}) {
        Msg_LoadFile(file);
    }
    for (uint16_t file : {240, 118, 51, 239, 254, 154, 240}) {
        Sprite_LoadFile(file);
    }
    CartSave_Init(&s->save_dialog);
    CartSave_HideError(&s->save_dialog);
    if (const WidgetSpriteRef* background = mobile_import_sprite_ref(kBackgroundRef)) {
        Widget_LoadSpriteFileOf(background);
    }
    Widget_LoadPageAssets(&s->page);
    MobileLink_LoadCardPictures(s);
    const bool look = s->request != nullptr && s->request->player_look != 0;
    Sprite_ReadFromRom(s->player_picture, 64, look ? 0 : 1);
    Sprite_ReadFromRom(s->second_picture, 64, 1);
    if (s->page.from_state < 20) {
        LoadScreenPictures(s);
    }
    // Stays null when the script is not found or no arena can be made; a tree from an earlier load
    // went with its region.
    s->guide_tree = nullptr;
    const void* ui = Archive_GetRomt3File(script);
    if (ui != nullptr) {
        Archive_PreloadUiScriptAssets(ui, nullptr);
        // Takes all the free heap because the tree's size is not known beforehand; the trim after
        // the build gives the rest back. The clamp keeps a negative size from turning into a huge
        // unsigned one.
        if (HeapArena* arena = Heap_CreateArena(uint32_t(std::max(Heap_GetFreeSize(), 0)), 0)) {
            UiNode* tree = Ui_BuildTree(arena, uint64_t(reinterpret_cast<uintptr_t>(ui)));
            Heap_TrimArena(arena);
            if (tree != nullptr) {
                tree->x = int16_t(tree->x + 86);
            }
            s->guide_tree = tree;
        }
    }
    s->load_party_pictures = 1;
    MobileLink_LoadOwnParty(s);
    s->guide_shown = s->guide_target = 0;
    s->scroll_fraction = 0.0f;
}

// Called again on each step while the saving flag is set. Cartridge lists go first, and the
// console lists wait until the cartridge dialog stops answering 0. The step ignores the return
// value and goes by the saving flag.
bool MobileLink_CommitLists(MobileLinkState* s) {
    MobileLists& l = s->lists;
    MobileLists& r = s->reference;
    bool failed = false;
    bool cart_changed = false;
    if (Differs(l.cart_cards, r.cart_cards)) {
        failed |= !MobileLink_StoreCardList(&l.cart_cards);
        cart_changed = true;
    }
    if (Differs(l.cart_rules, r.cart_rules)) {
        failed |= !MobileLink_StoreRulesList(&l.cart_rules);
        cart_changed = true;
    }
    if (Differs(l.cart_team, r.cart_team)) {
        failed |= !MobileLink_StoreTeamList(&l.cart_team);
        cart_changed = true;
    }
    const int32_t slot = s->sel.slot;
    if (cart_changed && slot <= 3) {
        // An answer of 0 leaves the references alone, so the next call finds the same differences
        // and carries on with the dialog.
        if (CartSave_Update(&s->save_dialog, slot) == 0) {
            if (ListsEqual(s)) {
                s->saving = 0;
            }
            return true;
        }
        // The dialog is done only once the cartridge took the write; a list the mobile-link file did
        // not take keeps the references, so that leaving the manager asks again.
        if (!failed) {
            r.cart_cards = l.cart_cards;
            r.cart_rules = l.cart_rules;
            r.cart_team = l.cart_team;
        }
    }
    bool console_changed = false;
    bool console_failed = false;
    if (Differs(l.console_cards, r.console_cards)) {
        console_failed |= !MobileLink_StoreCardList(&l.console_cards);
        // The checksum is renewed before bank 3 is written below, so that the two go out together.
        Save_UpdateBlockChecksum(25, 0);
        console_changed = true;
    }
    if (Differs(l.console_rules, r.console_rules)) {
        console_failed |= !MobileLink_StoreRulesList(&l.console_rules);
        Save_UpdateBlockChecksum(24, 0);
        console_changed = true;
    }
    if (Differs(l.console_teams, r.console_teams)) {
        console_failed |= !MobileLink_StoreTeamList(&l.console_teams);
        Save_UpdateBlockChecksum(27, 0);
        console_changed = true;
    }
    if (console_changed) {
        console_failed |= Save_WriteBank(3) < 0;
        Save_WriteAllBanks();
        // The three console references move together: if one store fails, all three keep their old
        // contents and the changed lists are written again by the next commit.
        if (!console_failed) {
            r.console_cards = l.console_cards;
            r.console_rules = l.console_rules;
            r.console_teams = l.console_teams;
        }
    }
    if (failed || console_failed) {
        std::fprintf(stderr, "mobile brevast: the lists were not all written; they stay unsaved\n");
        s->saving = 0;
        return false;
    }
    // With nothing changed, a save comes straight here and ends in its first call. If a difference
    // remains, the flag stays set and the next step tries again.
    if (ListsEqual(s)) {
        s->saving = 0;
    }
    return true;
}

// Returns 1 to end the loop, otherwise the previous answer unchanged.
int32_t MobileLink_Step(MobileLinkState* s, int32_t previous) {
    WidgetPage& p = s->page;
    // The pads are the save dialog's while it writes.
    if (s->save_dialog.result == -1) {
        Input_ReadPads();
    }
    func_816018CC(1);
    if (Settled(p)) {
        switch (p.to_state) {
            case 8:
                // The request for state 1 waits while the flag is set, since the widget list is
                // not updated during a save.
                s->saving = 1;
                p.requested_state = 1;
                MobileLink_CommitLists(s);
                break;
            case 17: p.requested_state = 18; break;
            case 27: p.requested_state = 26; s->list_full = 0; break;
            case 34: p.requested_state = 33; s->list_full = 0; break;
            case 42: p.requested_state = 41; s->list_full = 0; break;
            default: break;
        }
    }
    if (s->saving != 0) {
        MobileLink_CommitLists(s);
    }
    if (Settled(p) && s->exit_flag != 0) {
        // A zero result leads back to the cartridge selection, so it leaves at once without a
        // fade. A nonzero one repeats the fade call frame after frame until it reports its end,
        // with the widgets standing still.
        if (s->request == nullptr || s->request->result == 0) {
            return 1;
        }
        if (Widget_FadeOut(15, 1) != 0) {
            Sound_FadeOutAll(3);
            return 1;
        }
        return previous;
    }
    Widget_FadeIn(5);
    if (s->saving == 0) {
        Widget_UpdateList(&p);
    }
    return previous;
}

void MobileLink_DrawFrame(MobileLinkState* s) {
    Screen_BeginDraw();
    Widget_ApplyClipRect();
    Widget_DrawTree(&s->page);
    // Drawn after the widget tree so that the dialog lies on top.
    CartSave_Draw(&s->save_dialog);
    Screen_PresentFrame();
}

// Gives the asset region up for the viewer and rebuilds it afterwards. The last frame is drawn and
// waited for first, because it uses pictures held in that region.
void MobileLink_ViewRules(MobileLinkState* s) {
    MobileLink_DrawFrame(s);
    Screen_WaitGfxReady();
    Archive_ForgetCommon();
    Heap_PopRegion(HeapTag("MBRC"));
    s->load_party_pictures = 0;
    // The rules are passed by address; they sit in the static state, not in the popped region, so
    // the pointer stays valid.
    Frag_RunImage(kLinkRange_fragment83, s->view_mode, uint64_t(reinterpret_cast<uintptr_t>(&s->show_rules)));
    MobileLink_LoadAssets(s, kMainScript);
    Screen_EmitSegments();
    // Without this the loop would open the viewer again after the next frame.
    s->show_rules_flag = 0;
}

bool MobileLink_OpenScreens(MobileLinkState* s, MobileLinkRequest* request, int32_t slot) {
    Heap_PushRegion(HeapTag("MB_2"));
    Seg_LoadFile(1, 0x446E30, 0x447D00, 0);
    Save_OpenBank(3);
    Text_CreatePrinter(28, 0);
    if (!MobileLink_InitState(s, request, slot)) {
        // The assets are not loaded yet, so only the printer and MB_2 are undone here;
        // MobileLink_CloseScreens must not follow a false return.
        request->result = 0;
        Text_FreePrinter();
        Heap_PopRegion(HeapTag("MB_2"));
        return false;
    }
    MobileLink_LoadAssets(s, kMainScript);
    Screen_EmitSegments();
    return true;
}

void MobileLink_LoopScreens(MobileLinkState* s) {
    int32_t answer = 0;
    for (;;) {
        answer = MobileLink_Step(s, answer);
        // Leaves before the draw, so no frame is shown after the last step.
        if (answer == 1) {
            break;
        }
        MobileLink_DrawFrame(s);
        if (s->show_rules_flag != 0) {
            MobileLink_ViewRules(s);
        }
    }
}

void MobileLink_CloseScreens(MobileLinkState* s, MobileLinkRequest* request) {
    if (request->result != 0) {
        std::memcpy(request->resume, &s->sel, sizeof request->resume);
        // Must follow the copy, which would overwrite it. MobileLink_Main reads byte 0 back as the
        // slot, so the slot has to be the first byte of the selection.
        request->resume[kMobileResumeState] = s->page.to_state;
    }
    Archive_ForgetCommon();
    Heap_PopRegion(HeapTag("MBRC"));
    Text_FreePrinter();
    Heap_PopRegion(HeapTag("MB_2"));
}

bool MobileLink_RunScreens(int32_t, MobileLinkRequest* request, int32_t slot) {
    MobileLinkState* s = &g_state;
    if (!MobileLink_OpenScreens(s, request, slot)) {
        return false;
    }
    MobileLink_LoopScreens(s);
    MobileLink_CloseScreens(s, request);
    return true;
}

// The return value is 0 on each path; the outcome is in the request's result.
uint32_t MobileLink_Main(uint64_t, uint64_t request_word) {
    auto* request = reinterpret_cast<MobileLinkRequest*>(uintptr_t(request_word));
    if (request == nullptr) {
        return 0;
    }
    MobileLink_OpenDisplay();
    // The resume bytes come back from the kernel: a state the screens do not have starts afresh.
    if (request->resume[kMobileResumeState] >= kMobileStateCount) {
        ClearResume(request);
    }
    int32_t slot;
    bool run = true;
    if (request->resume[kMobileResumeState] == 0) {
        MobileLink_ReleaseAllSlots();
        slot = MobileLink_SelectCartridge(0, 0, 1, request->resume[0]);
        // Comes after the selection, which takes byte 0 as its starting slot.
        ClearResume(request);
        run = slot >= 0;
    } else {
        // A resumed run skips the selection, but the slot still passes through TakeSlot: a byte of
        // 9 becomes 7, and so does a slot whose cartridge now has a load error.
        slot = request->resume[0];
    }
    request->result = 0;
    if (run) {
        slot = TakeSlot(slot, request);
        for (;;) {
            if (!MobileLink_RunScreens(0, request, slot)) {
                request->result = 0;
                break;
            }
            if (request->result != 0) {
                break;
            }
            MobileLink_ReleaseAllSlots();
            slot = MobileLink_SelectCartridge(0, 0, 0, slot);
            // After a resumed run the old state is still in these bytes, and the next run would
            // jump back to that screen instead of starting at state 1.
            ClearResume(request);
            if (slot < 0) {
                request->result = 0;
                break;
            }
            slot = TakeSlot(slot, request);
        }
    }
    MobileLink_CloseDisplay();
    if (request->result == 0) {
        MobileLink_ReleaseAllSlots();
    }
    return 0;
}
