// fragment32: the book's entry, set-up, frame loop, page modes with their buttons, and exit.
//
// The entry, set-up, frame loop, the four page modes' buttons, the page changes and the exit;
// `book_panels.cpp`: the four panels' flips (2N + 2 frames, N = 8 at 60 Hz, 6 at 50);
// `book_draw.cpp`: the frame, each region only while its redraw counter is set. A seen-only species
// is veiled inside the view's own image, right after the view is rendered and before the frame
// begins (the large view with the lab's backdrop at half alpha, the small one with its type
// backdrop blended); the whole-screen counter draws the background picture, archive 8 file 5.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "fragments/lab_book/book.h"
#include "game_link.h"
#include "gbcart/gbcart.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/mode.h"
#include "kernel/video.h"
#include "sound/game_sound.h"

// State shared by the page handlers, the panels, the menu and the drawing. It outlives a run:
// fragment32 clears it only for start mode 0, so a return to the entry page finds the lists and
// cursor as they were. An exit code of 1 keeps the frame loop running, and a handler ends the run
// by storing another value.
Book gBook;

namespace {

// The run region spans the whole visit. The part region lies inside it and is emptied and refilled
// whenever the entry page is entered or left.
constexpr uint32_t kRunRegion = HeapTag("BOOK");
constexpr uint32_t kPartRegion = HeapTag("part");
constexpr uint16_t kA = 0x8000, kB = 0x4000, kUp = 0x0800, kDown = 0x0400, kLeft = 0x0200, kRight = 0x0100;
constexpr uint16_t kL = 0x0020, kR = 0x0010;
constexpr int32_t kMessageFile = 40;

ScreenContext* g_screen;
// Working memory handed to the cry player. It is allocated on a fresh start and freed only on exit
// code 7, so it stays valid across the other exits.
uint8_t* g_cryArea;
uint8_t g_ownTexture[1152];

int32_t Rate() {
    return Video_GetFrameRate();
}

uint16_t Pressed() {
    return Input_Pressed(0);
}

uint16_t Held() {
    return Input_Held(0);
}

BookRecord* Record() {
    return gBookRecord;
}

// Without a record the order reads as 0.
int32_t Order() {
    return Record() != nullptr ? Record()->listOrder : 0;
}

// Orders 4 and 5 are the two form orders; 0 to 3 are the ordinary ones.
bool FormOrder() {
    return Order() == 4 || Order() == 5;
}

bool AllFormsSeen() {
    return Record() != nullptr && Record()->formsSeen >= 26;
}

void PlayCry(int32_t species) {
    GbCry_PlaySpecies(species >= 254 ? 201 : species);
}

// Expects a newly pushed part region, as the next page change discards it together with what was
// loaded under it. The description file must already have been chosen by Book_Init.
void LoadEntryPage() {
    for (int32_t f : {1, 2, 3}) {
        Msg_LoadFile(f);
    }
    Msg_LoadFile(gBook.descriptionFile);
    Sprite_LoadFile(332);
    LabUi_LoadBackdrop(59);
}

void LoadListPage() {
    Sprite_LoadFile(155);
    Sprite_LoadFile(265);
}

// True when the cursor's species is the one shown, its model has arrived, and the list and scroll
// bar have stopped. The list buttons depend on it, because the species number lags behind the
// cursor while a model is loading.
bool ListAtRest() {
    const LabScrollList* c = gBook.inUse;
    const bool loading = gBook.small != nullptr && (gBook.small->request & kViewOutstanding) != 0;
    return c != nullptr && gBook.species == Book_EntryUnderCursor() && !loading && c->motion == 0 &&
           c->stopRequest == 0 && c->offset == 0 && gBook.scrollBar == 0 && gBook.settle == 0;
}

// Hands the model and its pose from one view to the other through the book record.
void HandOver(ModelView* from, ModelView* to) {
    if (from == nullptr || to == nullptr) {
        return;
    }
    // The source is polled first so that its state is up to date before the model is shared.
    ModelView_Poll(from);
    ModelView_ShareModel(to, from);
    // The model is already loaded: the view taking it over waits for nothing.
    to->request = uint16_t(to->request & ~kViewOutstanding);
    BookLib_KeepViewState(from);
    BookLib_RestoreViewState(to);
}

// Panel 0 joins the flip only in orders 0 to 3; in the form orders it stays open. Opening an entry
// and going back both use this, so the same panels move each way.
void FlipListPanels() {
    if (Order() <= 3) {
        Book_FlipPanel(0);
    }
    Book_FlipPanels(0, 1, 1, 1);
}

// Buttons are tested in the order B, R, L, A, and an accepted one ends the frame's work. A press
// while the list is moving is dropped and the scrolling below goes on.
void ListPage() {
    const uint16_t pressed = Pressed();
    const bool rest = ListAtRest();
    BookRecord* r = Record();
    if ((pressed & kB) != 0 && rest) {
        if (FormOrder()) {
            Sound_PlayEventEffect(kSoundEventLabBack);
            // The saved order must be back before the page is set, because Book_SetPage picks the
            // menu's starting row from it; order 4 or 5 would start on row 0.
            r->listOrder = r->savedListOrder;
            Book_SetTypeFilter(0);
            Book_SetPage(2);
            Book_FlipPanels(1, 1, 1, 1);
            gBook.title = 2;
        } else if (r->secondaryList != 0) {
            Sound_PlayEventEffect(kSoundEventLabBack);
            Book_SetPage(3);
            Book_FlipPanels(0, 1, 1, 0);
        } else {
            Sound_PlayEventEffect(kSoundEventLabLeave);
            gBook.exitCode = 7;
        }
        return;
    }
    if ((pressed & kR) != 0 && rest) {
        // In the ordinary orders R opens the order menu. In a form order it swaps 4 and 5 instead,
        // and only once all 26 forms have been seen.
        if (Order() <= 3) {
            Sound_PlayEventEffect(kSoundEventLabConfirm);
            Book_SetPage(2);
            Book_FlipPanels(0, 1, 1, 0);
        } else if (AllFormsSeen()) {
            Sound_PlayEventEffect(kSoundEventExchanged);
            Book_SetListOrder(Order() == 4 ? 5 : 4);
            gBook.title = 2;
        }
        return;
    }
    // The type search can be reached only from orders 0 to 2.
    if ((pressed & kL) != 0 && rest && Order() <= 2) {
        Sound_PlayEventEffect(kSoundEventLabConfirm);
        Book_SetPage(3);
        Book_FlipPanels(0, 1, 1, 0);
        return;
    }
    if ((pressed & kA) != 0 && rest) {
        // A species with status 0 has no entry to open, so the press only gives the refusal sound.
        if (BookLib_GetStatus(gBook.species) != 0) {
            Sound_PlayEventEffect(kSoundEventLabConfirm);
            HandOver(gBook.small, gBook.large);
            Book_SetPage(1);
            FlipListPanels();
            gBook.tab = 1;
            LabUi_ResetPadRepeat();
            Book_CountNeighbours();
        } else {
            Sound_PlayEventEffect(kSoundEventLabRefused);
        }
        return;
    }
    if (gBook.inUse != nullptr) {
        LabUi_UpdateScrollList(gBook.inUse);
        Book_UpdateScrollBar(gBook.inUse);
    }
    // Runs on every frame without an accepted button, so a species the small view could not take
    // yet is offered again until it is accepted.
    Book_ShowSpecies(Book_EntryUnderCursor());
}

// Input waits until the redraws have settled and the cry has ended, which also paces the stepping
// while Up or Down is held.
void EntryPage() {
    if (gBook.settle != 0 || GbCry_IsPlaying() != 0) {
        return;
    }
    const uint16_t pressed = Pressed();
    if ((pressed & kB) != 0) {
        Sound_PlayEventEffect(kSoundEventLabBack);
        HandOver(gBook.large, gBook.small);
        Book_SetPage(0);
        FlipListPanels();
        return;
    }
    if ((pressed & kA) != 0) {
        if (gBook.tab == 2) {
            PlayCry(gBook.species);
        } else {
            Sound_PlayEventEffect(kSoundEventLabConfirm);
            // Tab 1 leaves with code 2 and tab 0 with code 3. Tab 2 never gets here, as it replays
            // the cry.
            gBook.exitCode = gBook.tab == 1 ? 2 : 3;
        }
        return;
    }
    const uint16_t d = LabUi_ReadPadDirection();
    if (d == kRight || d == kLeft) {
        // The tab stops at 0 and 2 without wrapping, and an unchanged tab causes neither sound nor
        // redraw.
        const int32_t tab = d == kRight ? (gBook.tab < 2 ? gBook.tab + 1 : 2) : (gBook.tab > 0 ? gBook.tab - 1 : 0);
        if (tab != gBook.tab) {
            Sound_PlayEventEffect(kSoundEventLabCursor);
            // Both the old and the new tab need drawing, one to lose the highlight and one to gain
            // it.
            gBook.tabs[gBook.tab] = 2;
            gBook.tabs[tab] = 2;
            gBook.tab = uint8_t(tab);
        }
        return;
    }
    const uint16_t held = Held();
    // Uses held rather than newly pressed buttons, so the entries keep stepping. Left or Right
    // held at the same time blocks it.
    if ((held & (kLeft | kRight)) == 0 && (held & (kUp | kDown)) != 0) {
        Book_CountNeighbours();
        const bool up = (held & kUp) != 0;
        // A count of zero means no known species lies that way, and the entry stays where it is.
        if (up ? gBook.knownAbove != 0 : gBook.knownBelow != 0) {
            Book_StepEntry(up ? 1 : 2, gBook.knownAbove, gBook.knownBelow);
        }
    }
}

void MenuPage() {
    const uint16_t pressed = Pressed();
    BookRecord* r = Record();
    if ((pressed & kB) != 0 && gBook.settle == 0 && gBook.scrollBar == 0) {
        Sound_PlayEventEffect(kSoundEventLabBack);
        Book_SetPage(0);
        Book_FlipPanels(0, 1, 1, 0);
        return;
    }
    if ((pressed & kA) != 0 && gBook.menu.moving == 0 && gBook.settle == 0) {
        Sound_PlayEventEffect(kSoundEventLabConfirm);
        const int32_t e = gBook.menu.selected;
        // The title is redrawn only if the chosen row differs from the current order.
        if (e != Order()) {
            gBook.title = 2;
        }
        if (e == 3) {
            // The present order is saved before being replaced by 4, so that B on the form list
            // can bring it back.
            r->savedListOrder = r->listOrder;
            r->listOrder = 4;
            Book_SetTypeFilter(1);
            Book_FlipPanels(1, 1, 1, 1);
        } else {
            Book_SetListOrder(e);
            Book_ShowSpecies(Book_EntryUnderCursor());
            Book_FlipPanels(0, 1, 1, 0);
        }
        Book_SetPage(0);
        return;
    }
    if ((pressed & kUp) != 0) {
        // For a first-generation cartridge row 0 is out of reach; Book_Init starts the order at 1
        // there to agree with this.
        Book_MenuUp(Book_FirstGeneration() ? 1 : 0);
    } else if ((pressed & kDown) != 0) {
        Book_MenuDown();
    }
    Book_StepMenu();
}

// The message timer drives this page. Above 0 a message is timed, -1 waits for a key, below -1 a
// short pause counts up after the key, and 0 is idle. While a search is counting down or a message
// is up, the wheels and menu still get their step at the end, but no button starts anything new.
void SearchPage() {
    const uint16_t pressed = Pressed();
    const uint16_t anyKey = kA | kB | kUp | kDown | kLeft | kRight;
    if (gBook.messageTimer == -1) {
        if ((pressed & anyKey) != 0) {
            // At 60 Hz this stores -15, which climbs to -2 and then jumps to 0, 14 frames in all.
            // At 50 Hz, 12.5 is cut to 12.
            gBook.messageTimer = int16_t(-(int32_t(float(Rate()) * 0.25f)));
            Sound_PlayEventEffect(kSoundEventLabNotice);
            gBook.text = 2;
        }
    } else if (gBook.messageTimer > 0) {
        // Goes from 1 straight to -1, because 0 would mean idle and the message would not wait for
        // a key.
        gBook.messageTimer = int16_t(gBook.messageTimer == 1 ? -1 : gBook.messageTimer - 1);
    } else if (gBook.searchCountdown != 0) {
        if (--gBook.searchCountdown == 0) {
            // The filter runs only when the countdown ends. A true result leads to the list;
            // otherwise the page stays and the no-match message starts, 24 frames at 60 Hz.
            if (Book_SetTypeFilter(1)) {
                Sound_PlayEventEffect(kSoundEventLabNotice);
                Book_SetPage(0);
                Book_FlipPanels(0, 1, 1, 0);
                return;
            }
            Sound_PlayEventEffect(kSoundEventBookNoMatch);
            gBook.text = 2;
            gBook.messageTimer = int16_t(float(Rate()) * 0.4f);
        }
    } else {
        if (gBook.messageTimer < 0) {
            // Jumps from -2 to 0, since passing through -1 would bring back the wait for a key.
            gBook.messageTimer = int16_t(gBook.messageTimer == -2 ? 0 : gBook.messageTimer + 1);
        }
        if (gBook.settle == 0 && gBook.scrollBar == 0 && Book_WheelsIdle()) {
            // Leaving needs the timer at exactly 0, so B does nothing during the pause after a
            // message. A on row 3 acts as the same way out.
            const bool back = gBook.messageTimer == 0 &&
                              ((pressed & kB) != 0 || ((pressed & kA) != 0 && gBook.menu.moving == 0 &&
                                                       gBook.menu.selected == 3));
            if (back) {
                Sound_PlayEventEffect(kSoundEventLabBack);
                Book_SetTypeFilter(0);
                Book_SetPage(0);
                Book_FlipPanels(0, 1, 1, 0);
                return;
            }
            if (gBook.menu.moving == 0) {
                if ((pressed & kA) != 0 && gBook.menu.selected == 2) {
                    Sound_PlayEventEffect(kSoundEventBookEntry);
                    gBook.text = 2;
                    // 33 frames at 60 Hz and 27 at 50 Hz pass before the search is carried out.
                    gBook.searchCountdown = uint8_t(float(Rate()) * 0.55f);
                } else if ((pressed & kUp) != 0) {
                    Book_MenuUp(0);
                } else if ((pressed & kDown) != 0) {
                    Book_MenuDown();
                }
            }
        }
    }
    if (gBook.pageMode == 3) {
        Book_StepMenu();
        // A wheel turns only while the bar rests, because the selected row decides which wheel
        // takes the input.
        if (gBook.menu.moving == 0) {
            Book_UpdateWheel();
        }
    }
}

// Draws without calling Book_Update, so during the fades no page logic runs and button presses
// have no effect.
void DrawFrames(int32_t mode, int32_t frames) {
    for (int32_t i = 0; i < frames; i++) {
        Input_ReadPads();
        Book_Draw(mode);
    }
}

int32_t Countdown(uint8_t& counter) {
    // The counters are unsigned bytes, so taking one from zero would wrap to 255 and force a long
    // run of redraws.
    if (counter != 0) {
        counter--;
    }
    return counter;
}

}  // namespace

// A species with status 0 needs no model and becomes current at once. Any other becomes current
// only when the small view accepts it; until then the old number stays and the caller tries again
// on a later frame.
void Book_ShowSpecies(int32_t species) {
    if (BookLib_GetStatus(species) == 0) {
        gBook.species = uint16_t(species);
        gBook.previous = uint16_t(species);
        return;
    }
    // Without a model loader there is no small view: the species is current at once.
    if (species != gBook.species && (gBook.small == nullptr || ModelView_SetSpecies(gBook.small, species) != 0)) {
        gBook.species = uint16_t(species);
    }
}

// Start mode 0 builds everything and opens the list. Any other mode returns to the entry page for
// the given species, relying on the record, the lists and the cry memory kept from the earlier
// run.
void Book_Init(int32_t startMode, int32_t species) {
    gBook.exitCode = 1;
    const bool fresh = startMode == 0;
    if (fresh) {
        auto* r = static_cast<BookRecord*>(Heap_AllocScratch(sizeof(BookRecord)));
        if (r != nullptr) {
            std::memset(r, 0, sizeof *r);
        }
        gBookRecord = r;
        g_cryArea = static_cast<uint8_t*>(Heap_AllocScratch(0x400));
        GbCry_Start(g_cryArea);
        if (r != nullptr) {
            // The first-generation start is order 1 with species 1; otherwise it is order 0 with
            // species 152.
            r->listOrder = Book_FirstGeneration() ? 1 : 0;
        }
        gBook.species = uint16_t(Book_FirstGeneration() ? 1 : 152);
        Book_ReadCartridge();
    } else {
        gBook.species = uint16_t(species);
    }
    for (int32_t f : {334, 335, 455, 196, 50, 293, 264, 266, 267, 123, 292, 238, 145}) {
        Sprite_LoadFile(uint16_t(f));
    }
    Sprite_LoadFile(51);
    if (SpriteImage* own = Sprite_Get(51, 0)) {
        const uint32_t n = Sprite_GetPixelBytes(own);
        std::memcpy(g_ownTexture, Sprite_GetPixels(own), n < sizeof g_ownTexture ? n : sizeof g_ownTexture);
    }
    Sprite_UnloadFile(51);
    BookLib_InitBackdrop();
    for (int32_t f : {40, 13, 12}) {
        Msg_LoadFile(f);
    }
    const int32_t kind = GbCart_GetKind(Book_Port());
    // Cartridge kinds 3 to 5 take their descriptions from message file 5, all others from file 4.
    // LoadEntryPage reads this choice later.
    gBook.descriptionFile = kind >= 3 && kind <= 5 ? 5 : 4;
    gLabBackground = Archive_GetRomt8File(5);
    LabUi_InitBackdropPulse();
    gBook.small = gLabModelLoader != nullptr ? ModelView_Create(gLabModelLoader, 100, 100) : nullptr;
    gBook.large = gLabModelLoader != nullptr ? ModelView_Create(gLabModelLoader, 264, 210) : nullptr;
    for (ModelView* v : {gBook.small, gBook.large}) {
        if (v != nullptr) {
            // Turning stays off during the fade-in; fragment32 switches it on afterwards.
            v->control = uint8_t(v->control & ~kViewAutoTurn);
        }
    }
    if (gBook.large != nullptr) {
        gBook.large->load |= 1;
    }
    gBookAnimating = 0;
    if (fresh) {
        Book_InitLists();
        BookLib_SetBackdropSpecies(gBook.species, 0);
    } else {
        // On a return the lists are not built again, which keeps the cursor on the entry that was
        // left.
        BookLib_ResumeBackdrop(gBook.species);
    }
    if (gBook.small != nullptr) {
        ModelView_SetBackground(gBook.small, BookLib_DrawBackdropCallback);
    }
    if (!fresh) {
        if (gBook.large != nullptr) {
            // The species is set before the kept pose is restored, so the pose is applied to the
            // right model.
            ModelView_UseSpecies(gBook.large, gBook.species);
            BookLib_RestoreViewState(gBook.large);
        }
        gBook.pageMode = 1;
        // Start mode 1 returns to tab 1 and any other nonzero mode to tab 0.
        gBook.tab = uint8_t(startMode == 1 ? 1 : 0);
        Book_CountNeighbours();
        LabUi_ResetPadRepeat();
    } else {
        ModelView_SetSpecies(gBook.small, gBook.species);
        gBook.pageMode = 0;
        // Finds the widest of messages 11 to 15, with a missing one counting as zero, so one
        // stored width fits all of them.
        int32_t widest = 0;
        for (int32_t e = 11; e <= 15; e++) {
            const char* t = Msg_Get(kMessageFile, e);
            const int32_t w = t != nullptr ? Text_MeasureString(4, 1, t) : 0;
            widest = w > widest ? w : widest;
        }
        if (Record() != nullptr) {
            Record()->titleWidth = uint16_t(widest);
        }
    }
    gBook.previous = gBook.species;
    gBook.knob = -1;
    Book_UpdateScrollBar(gBook.inUse);
    const bool back = !fresh;
    for (uint8_t& t : gBook.tabs) {
        // The tabs belong to the entry page and the hints to the list pages, so only the set that
        // will be visible is marked for drawing.
        t = back ? 3 : 0;
    }
    gBook.hints = back ? 0 : 3;
    gBook.whole = gBook.info = gBook.text = gBook.arrows = gBook.scrollBar = gBook.title = gBook.settle = 3;
    gBook.searchCountdown = 0;
    gBook.messageTimer = 0;
    gBook.waitFrame = 0;
    gBook.cryDelay = gBook.cryHold = gBook.cryWasPlaying = 0;
    gBook.highlightFrame = 0;
    // Times given in sixtieths of a second are scaled to the frame rate: 15 and 5 frames at 60 Hz
    // become 13 and 4 at 50 Hz.
    const uint8_t d = uint8_t(std::lround(15.0 * Rate() / 60)), h = uint8_t(std::lround(5.0 * Rate() / 60));
    LabUi_InitPulse(&gBook.titlePulse, 0, 0, 255, d, d, h, h);
    Book_InitWheels();
    Book_InitPanels();
    // Must be pushed before either page's files are loaded, as Book_SetPage and the end of
    // fragment32 each pop this region.
    Heap_PushRegion(kPartRegion);
    if (back) {
        LoadEntryPage();
    } else {
        LoadListPage();
    }
}

// Counts the redraw counters down first, then does one thing only: a whole-screen redraw, the wait
// before a cry, the pause after one, or the page handler. The panels step last, so a flip asked
// for by a handler starts in the same frame.
void Book_Update() {
    const int16_t row = gBook.inUse != nullptr ? gBook.inUse->selected : 0;
    const uint8_t playing = GbCry_IsPlaying() != 0 ? 1 : 0;
    // Catches the frame in which a cry stops and holds the page back for three more updates.
    if (gBook.cryWasPlaying != 0 && playing == 0) {
        gBook.cryHold = 3;
    }
    gBook.cryWasPlaying = playing;
    for (uint8_t& t : gBook.tabs) {
        Countdown(t);
    }
    Countdown(gBook.settle);
    Countdown(gBook.info);
    if (gBook.pageMode != 2) {
        Countdown(gBook.text);
    }
    Countdown(gBook.hints);
    if (gBook.pageMode != 0) {
        Countdown(gBook.arrows);
    }
    Countdown(gBook.scrollBar);
    // The title's counter waits for panel 1 to open; otherwise its redraws would be used up while
    // the panel is still moving.
    if (gBook.panels[1].state == 1) {
        Countdown(gBook.title);
    }
    if (gBook.whole != 0) {
        gBook.whole--;
    } else if (gBook.cryDelay != 0) {
        // Book_StepEntry sets this delay to 3, so the cry starts on the third update after the
        // step, and page input is skipped until then.
        if (--gBook.cryDelay == 0) {
            PlayCry(gBook.species);
        }
    } else if (gBook.cryHold != 0) {
        gBook.cryHold--;
    } else if (Book_PanelsOpen()) {
        switch (gBook.pageMode) {
            case 0: ListPage(); break;
            case 1: EntryPage(); break;
            case 2: MenuPage(); break;
            case 3: SearchPage(); break;
            default: break;
        }
    }
    Book_StepPanels();
    if (gBook.inUse != nullptr && gBook.inUse->selected != row) {
        gBook.highlightFrame = 0;
    }
}

// Call this before relying on the new page's files or menu. Files are exchanged only when page 1
// is entered or left; the list, menu and search pages share one set, so moving between them loads
// nothing.
void Book_SetPage(int32_t mode) {
    const int32_t current = gBook.pageMode;
    if (mode == 0 || current == 0) {
        gBook.highlightFrame = 0;
    }
    if (mode == 1 || current == 1) {
        // The wait comes before the pop because the pop gives up the region that the outgoing
        // page's files were loaded under.
        Screen_WaitGfxReady();
        Heap_PopRegion(kPartRegion);
        Heap_PushRegion(kPartRegion);
        if (mode == 1) {
            LoadEntryPage();
            gBook.pageMode = mode;
            return;
        }
        LoadListPage();
    }
    if (mode == 3) {
        LabUi_SetPulseTick(&gBook.titlePulse, 0);
        // Four rows: the two wheels, start search and go back.
        Book_OpenMenu(105, 160, 201, 242, 4, 0);
        LabUi_ResetDialRepeat();
        gBook.waitFrame = gBook.blink = gBook.searchCountdown = 0;
        gBook.messageTimer = 0;
    } else if (mode == 2) {
        // The fourth row leads to the form orders. It is left out for the secondary list, for a
        // first-generation cartridge, or when the cartridge's flag test fails.
        const bool three = (Record() != nullptr && Record()->secondaryList != 0) || Book_FirstGeneration() ||
                           !GbCart_TestSlotFlag21(Book_Port());
        LabUi_SetPulseTick(&gBook.titlePulse, 0);
        Book_OpenMenu(93, 145, 195, 246, uint8_t(three ? 3 : 4), uint8_t(Order() <= 3 ? Order() : 0));
    }
    gBook.pageMode = mode;
}

// Direction 2 moves down and any other value moves up. The step counts come from
// Book_CountNeighbours and can exceed 1, so one press passes over unknown species.
void Book_StepEntry(int32_t direction, int32_t stepsUp, int32_t stepsDown) {
    LabScrollList* c = gBook.inUse;
    if (c == nullptr) {
        return;
    }
    const int32_t steps = direction == 2 ? stepsDown : -stepsUp;
    // Moving the top and the selected row by the same amount keeps the cursor at its place in the
    // window. With 3 steps up both drop by 3, and settling the list then deals with its ends.
    c->top = int16_t(c->top + steps);
    c->selected = int16_t(c->selected + steps);
    LabUi_SettleScrollList(c);
    Book_UpdateScrollBar(c);
    const int32_t species = Book_EntryUnderCursor();
    gBook.species = uint16_t(species);
    if (gBook.large != nullptr) {
        ModelView_UseSpecies(gBook.large, species);
    }
    gBook.previous = uint16_t(species);
    BookLib_SetBackdropSpecies(species, 0);
    gBook.cryDelay = 3;
    gBook.info = gBook.text = gBook.settle = 2;
    // The old neighbour counts are noted before the recount, so the arrows are redrawn only when
    // one has to appear or vanish.
    const bool above = gBook.knownAbove != 0, below = gBook.knownBelow != 0;
    Book_CountNeighbours();
    if (above != (gBook.knownAbove != 0) || below != (gBook.knownBelow != 0)) {
        gBook.arrows = 2;
    }
}

void Book_Leave() {
    // The fade length in frames is used both for the fade itself and for the number of frames
    // drawn, so the two end together.
    const int32_t n = int32_t(float(Rate()) * gBookFadeOut * 0.5f);
    gBookAnimating = 0;
    for (ModelView* v : {gBook.small, gBook.large}) {
        if (v != nullptr) {
            v->control = uint8_t(v->control & ~kViewAutoTurn);
            // A zero step freezes the animation, so the model holds still during the fade.
            if (v->object != nullptr) {
                v->object->anim.step = 0;
            }
        }
    }
    // Code 7 is given only from the list page, so the hints are redrawn for it; the other exits
    // come from the entry page and need the tabs.
    const bool hub = gBook.exitCode == 7;
    for (uint8_t& t : gBook.tabs) {
        t = hub ? 0 : 3;
    }
    gBook.hints = hub ? 3 : 0;
    gBook.whole = gBook.info = gBook.text = gBook.arrows = gBook.scrollBar = gBook.title = gBook.settle = 3;
    for (BookPanel& p : gBook.panels) {
        p.redraw = 1;
    }
    Screen_FadeOut(n);
    DrawFrames(2, n);
    if (gBook.exitCode == 2 || gBook.exitCode == 3) {
        // The pose of the large view is kept here, and Book_Init restores it on the return.
        BookLib_KeepViewState(gBook.large);
    }
}

// Regions, display lists, screen and printer are set up here and released after the loop. Both
// arguments arrive as 64-bit values, of which the low 32 bits are used.
uint32_t fragment32(uint64_t startMode, uint64_t species) {
    Heap_PushRegion(kRunRegion);
    Gfx_AllocDisplayLists(81920, 0);
    g_screen = Screen_Create(1, 0, 2, 0, 2, 1);
    Archive_OpenCommon(7);
    gLabShared.textPrinter = Text_CreatePrinter(28, 0);
    const int32_t mode = int32_t(uint32_t(startMode));
    // Only a fresh start clears the state; doing so on a return would lose the lists and the
    // cursor.
    if (mode == 0) {
        gBook = Book{};
    }
    Book_Init(mode, int32_t(uint32_t(species)));
    Screen_Open(g_screen);
    const int32_t n = int32_t(float(Rate()) * gBookFadeIn * 0.5f);
    Screen_FadeIn(n);
    DrawFrames(0, n);
    gBookAnimating = 1;
    // Turning and animation start only once the fade-in has been drawn, and Book_Leave stops both
    // again before the fade-out.
    for (ModelView* v : {gBook.small, gBook.large}) {
        if (v != nullptr) {
            v->control = uint8_t(v->control | kViewAutoTurn);
            if (v->object != nullptr) {
                v->object->anim.step = 0x10000;
            }
        }
    }
    while (gBook.exitCode == 1) {
        Input_ReadPads();
        Book_Update();
        Book_Draw(1);
    }
    Book_Leave();
    Screen_Close();
    Heap_PopRegion(kPartRegion);
    Text_FreePrinter();
    Archive_ForgetCommon();
    Gfx_FreeDisplayLists();
    // The record and the cry memory are released only on code 7. Codes 2 and 3 keep them, because
    // a later start with a nonzero mode goes on using them.
    if (gBook.exitCode == 7) {
        if (gBookRecord != nullptr) {
            Heap_FreeScratch(gBookRecord);
            gBookRecord = nullptr;
        }
        GbCry_Stop();
        if (g_cryArea != nullptr) {
            Heap_FreeScratch(g_cryArea);
            g_cryArea = nullptr;
        }
    }
    // The state outlives the run region, so the view pointers are dropped before that region is
    // popped.
    gBook.small = gBook.large = nullptr;
    Heap_PopRegion(kRunRegion);
    // The caller learns the outcome in two parts: the exit code through the shared step, and the
    // species last shown as the return value.
    gLabStep = uint32_t(gBook.exitCode);
    return gBook.species;
}
