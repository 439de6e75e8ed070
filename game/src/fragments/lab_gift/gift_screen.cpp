// fragment40: the gift room's entry, set-up, dialogue graph, typing, clock and exchange.
#include "fragments/lab_gift/gift_screen.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "data/save.h"
#include "data/save_records.h"
#include "data/species.h"
#include "fragments/lab_gift/gift_records.h"
#include "fragments/lab_gift_select/gift_select.h"
#include "fragments/lab_library/lab_library.h"
#include "game_link.h"
#include "gbcart/gbcart.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/sched.h"
#include "kernel/video.h"
#include "pending/pending.h"
#include "sound/game_sound.h"

// Runs the gift room as one blocking call: fragment40 builds the screen, then repeats input, step
// and draw until the leave flag is set, stores the outcome and releases everything. The steps
// share one GiftScreen in scratch memory, reached through gGiftScreen. GiftScreen_Step first opens
// the windows, then types the current dialogue row; once the text is complete, TakeInput follows
// the graph through GiftScreen_NextEntry and GiftScreen_ShowEntry. Message 58 leaves the graph for
// the exchange, which CartRetry drives through the callbacks here until the cartridge is written
// or the player gives up.
GiftScreen* gGiftScreen;

namespace {

constexpr uint32_t kRegionTag = HeapTag("GIFT");
constexpr uint16_t kA = 0x8000, kB = 0x4000;
constexpr int32_t kFile = 61;
constexpr uint16_t kLeave = 0xFFFF;
constexpr uint16_t kSpriteFiles[] = {56, 452, 336, 450, 451, 449, 453, 53, 16, 17};

ScreenContext* g_screen;

uint16_t Pressed() {
    return Input_Pressed(0);
}

uint16_t Held() {
    return Input_Held(0);
}

// Without a scheduler state the count stays 0, so the differences GiftScreen_TickClock takes are 0
// too and the wall clock stands still.
uint32_t Retraces() {
    const SchedState* sched = Sched_GetState();
    return sched != nullptr ? uint32_t(sched->retraces) : 0;
}

int32_t Rate() {
    return Video_GetFrameRate();
}

// n x rate / 60, rounded half away from zero.
int32_t AtRate(int32_t n) {
    // Durations are given in sixtieths of a second: AtRate(4) is 4 frames at 60 a second and 3 at
    // 50 (3.33 rounded).
    return LabUi_Round(float(n) * float(Rate()) / 60.0f);
}

uint32_t Be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The message after a present, by the game's present (the category and whether the game had it
// from the other gift routines).
uint16_t FirstMessage(const GiftScreen* s) {
    // The log is asked first: a trainer already logged for this day gets message 28 through the
    // greeting, even when Gift_IsNewTrainer would say yes.
    const bool recordedToday = s->notRecordedToday == 0;
    if (!recordedToday && Gift_IsNewTrainer() != 0) {
        return 23;
    }
    return GiftScreen_GetGreeting();
}

void OpenWindows(GiftScreen* s) {
    if (s->windowCounter == 0) {
        return;
    }
    s->windowCounter--;
    if (s->windowCounter == 0) {
        s->dialogueRect = {43, 35, 345, 51};
        s->secondRect = {82, 313, 475, 136};
        GiftScreen_ShowEntry(FirstMessage(s));
        return;
    }
    // The counter was already lowered, so from 3 the steps give k = 1/3, then 2/3, and the third
    // step sets the full rectangles above. The dialogue window is 147, 246, then 345 wide around
    // the centre x = 215; changing a final rectangle means changing its centre and growth here as
    // well.
    const float k = float(3 - s->windowCounter) / 3.0f;
    const auto grow = [k](int32_t cx, int32_t cy, int32_t gw, int32_t gh) {
        const int16_t w = int16_t(48 + LabUi_Round(float(gw) * k));
        const int16_t h = int16_t(48 + LabUi_Round(float(gh) * k));
        return GiftRect{int16_t(cx - w / 2), int16_t(cy - h / 2), w, h};
    };
    s->dialogueRect = grow(215, 60, 297, 3);
    s->secondRect = grow(319, 381, 427, 88);
}

void SetNotice(const GiftScreen* s) {
    uint8_t mode = 255;
    if (s->giftPhase == 2 && CartRetry_Busy(&s->retry)) {
        mode = s->checkResult == 0 ? 0 : s->checkResult;
    }
    gLabNotice.mode = mode;
    gLabNotice.number = s->slot;
}

void ShowResult(void* context, int32_t status) {
    static_cast<GiftScreen*>(context)->checkResult = uint8_t(status);
}

// Both arguments are ignored because GiftScreen_Exchange finds the screen, and with it the slot,
// through gGiftScreen.
bool Exchange(void*, int32_t) {
    return GiftScreen_Exchange() != 0;
}

// The exchange's write: a failed write (sound 5) waits for the cartridge; once it is back three
// frames wait (no sound) and the exchange is tried on the fourth. B while it waits gives up (sound
// 3): the slot is read again from its file, nothing of the visit is stored, and the room is left as
// after the goodbye.
CartRetryScreen Saving(GiftScreen* s) {
    // The description is built afresh for each call and holds no progress; that lives in s->retry,
    // so a write can go on over many frames.
    return {.failedSound = kSoundEventRefused,
            .countdown = 4,
            .writeAt = kCartRetryWriteAsCounted,
            .firstPoll = kCartRetryPollAtFailure,
            .show = ShowResult,
            .write = Exchange,
            .giveUp = {.sound = kSoundEventBack, .log = "[lab]", .kept = "nothing of the visit is stored"},
            .context = s};
}

void StepExchange(GiftScreen* s) {
    const CartRetryScreen screen = Saving(s);
    switch (CartRetry_Step(&s->retry, s->slot, &screen)) {
        case kCartRetryGaveUp:
            // With cartWritten, recordOnly and notRecordedToday all 0, neither branch at the end
            // of fragment40 runs: no log write and no reload of the slot.
            s->cartWritten = 0;
            s->recordOnly = 0;
            s->notRecordedToday = 0;
            s->giftPhase = 0;
            s->leave = 1;
            break;
        case kCartRetryWritten:
            s->checkResult = 255;
            s->giftPhase = 0;
            Music_Start(50);
            s->musicTrack = 50;
            // String 70 must hold the name before GiftScreen_ShowEntry formats the text. Present
            // 260 is a decoration: its name is message 4 of file 60 and it is announced by message
            // 8; an item uses message 9.
            Msg_SetStringVar(70, GiftScreen_PresentName(s->cartPresent));
            GiftScreen_ShowEntry(s->cartPresent < 256 ? 9 : 8);
            break;
        case kCartRetryBusy:
            break;
    }
}

void TakeInput(GiftScreen* s, uint16_t message) {
    const uint16_t pressed = Pressed();
    // Message 58 asks for no button: the exchange starts on the first step after its text is
    // complete.
    if (message == 58) {
        const CartRetryScreen screen = Saving(s);
        CartRetry_Start(&s->retry, &screen);
        s->giftPhase = 1;
        s->hostPose = 2;
        s->icon = GiftScreen_GetEntry(s->entry).icon;
        s->hostTimer = uint8_t(1 + LabUi_RandomBelow(uint32_t(AtRate(4))));
        return;
    }
    // B counts only on message 6, the offer. It sets recordOnly, which makes fragment40 log the
    // visit without a gift on the way out; message 7 then leads to the exit.
    if (message == 6 && (pressed & kB) != 0) {
        Sound_PlayEventEffect(kSoundEventBack);
        s->recordOnly = 1;
        GiftScreen_ShowEntry(7);
        return;
    }
    if ((pressed & kA) == 0) {
        return;
    }
    Sound_PlayEventEffect(message == 6 ? kSoundEventGiftReceive : kSoundEventConfirm);
    const uint16_t next = GiftScreen_NextEntry(message);
    // kLeave is a marker and not a message, so it must be caught before GiftScreen_ShowEntry.
    if (next == kLeave) {
        s->leave = 1;
    } else {
        GiftScreen_ShowEntry(next);
    }
}

}  // namespace

// ---- The dialogue table

GiftDialogueEntry GiftScreen_GetEntry(int32_t row) {
    if (row < 0 || row >= kGiftDialogueEntries) {
        row = 0;
    }
    const uint8_t* p = gGiftDialogueTable + row * kGiftDialogueRowSize;
    // The message number is in bytes 0-1, the kind in 4-7, the text kind in 8-11 and the icon in
    // 12; the other bytes of the row are not read.
    return {uint16_t(p[0] << 8 | p[1]), int32_t(Be32(p + 4)), int32_t(Be32(p + 8)), p[12]};
}

int32_t GiftScreen_FindEntry(uint16_t message) {
    for (int32_t row = 0; row < kGiftDialogueEntries; row++) {
        const uint16_t number = GiftScreen_GetEntry(row).message;
        if (number == 0xFFFF) {
            break;
        }
        if (number == message) {
            return row;
        }
    }
    return 0;
}

// Hours 4-9 give 18, 10-17 give 19, and 18-23 with 0-3 give 20. All three continue by visit
// history in GiftScreen_NextEntry, while 28 goes straight to 3.
uint16_t GiftScreen_GetGreeting() {
    const GiftScreen* s = gGiftScreen;
    if (s->notRecordedToday == 0) {
        return 28;
    }
    if (s->hour >= 4 && s->hour <= 9) {
        return 18;
    }
    if (s->hour >= 10 && s->hour <= 17) {
        return 19;
    }
    return 20;
}

void GiftScreen_PickTalkAfterGift(uint16_t* message) {
    *message = 10;
    if (Gift_IsCommon()) {
        if (LabUi_RandomBelow(3) == 0) {
            *message = 52;
        }
        return;
    }
    // One roll in five tries each special talk. Gift_PickNameForMessage also sets string 70 for
    // that message, and when it finds no gift the plain message 10 stays.
    const uint32_t r = LabUi_RandomBelow(5);
    if (r == 0 && Gift_PickNameForMessage(1) != 0) {
        *message = 50;
    } else if (r == 1 && Gift_PickNameForMessage(0) != 0) {
        *message = 51;
    }
}

uint16_t GiftScreen_NextEntry(uint16_t message) {
    GiftScreen* s = gGiftScreen;
    switch (message) {
        case 2:
        case 3:
            // The cartridge's counter is tested before the visit history: at 5 or more the answer
            // is 4, whatever the day. Below that, a trainer already in the history for this day
            // gets 5, and only the rest reach the offer, 6.
            if (GbCart_GetGiftCounter(s->slot) >= 5) {
                return 4;
            }
            return Gift_VisitedOnDay(s->day) != 0 ? 5 : 6;
        case 4:
        case 29:
        case 47:
        case 48:
        case 50:
        case 51:
        case 52:
            return 10;
        case 5:
            return 29;
        case 6:
            return 58;
        case 7:
        case 10:
            return kLeave;
        case 8:
        case 9:
            // A can be pressed while track 50 still plays. Switching here and setting the timer to
            // -1 cancels the change GiftScreen_TickClock may be counting down to, so track 68 is
            // not started twice.
            if (s->musicTrack != 68) {
                Music_Start(68);
                s->musicTrack = 68;
                s->musicTimer = -1;
            }
            return uint16_t(Gift_ChooseResultNode(10));
        case 18:
        case 19:
        case 20: {
            // The index is the visit pattern from Gift_ClassifyVisits: pattern 3 gives message 26,
            // pattern 4 gives 22.
            static constexpr uint16_t kByHistory[7] = {55, 56, 57, 26, 22, 21, 27};
            return kByHistory[s->visitHistory < 7 ? s->visitHistory : 0];
        }
        case 23:
            if (GbCart_IsEventFlagSet(s->slot, 712)) {
                return 46;
            }
            return Gift_CountOwnedDecorations() > 9 ? 24 : 2;
        case 24:
        case 46:
            return Gift_CountReceivedDecorations() > 10 ? 2 : 25;
        case 28:
            return 3;
        default:
            break;
    }
    if (message >= 30 && message <= 45) {
        // Visit pattern 4 may replace the usual talk: one time in four with 47 when there is a
        // player record, one in two with 48 when there is none. Both then go to 10.
        if (s->visitHistory == 4) {
            if (s->hasPlayerRecord != 0 ? LabUi_RandomBelow(4) == 0 : LabUi_RandomBelow(2) == 0) {
                return s->hasPlayerRecord != 0 ? 47 : 48;
            }
        }
        uint16_t next = 10;
        GiftScreen_PickTalkAfterGift(&next);
        return next;
    }
    // Messages without a case, such as the replies by visit history and 25, all lead to 2 and so
    // to the checks before the offer.
    return 2;
}

void GiftScreen_ShowEntry(uint16_t message) {
    GiftScreen* s = gGiftScreen;
    s->entry = GiftScreen_FindEntry(message);
    const GiftDialogueEntry e = GiftScreen_GetEntry(s->entry);
    if (e.icon == 0) {
        s->icon = 0;
    } else if (e.icon == 1 && e.kind != 1 && e.kind != 4) {
        s->icon = 1;
    }
    // Kind 3 leaves the pose alone. Otherwise pose 4 falls back to 2 unless the row's kind is 4,
    // and pose 2 returns to 0 for kind 4.
    if (e.kind != 3) {
        if (s->hostPose == 4 && e.kind != 4) {
            s->hostPose = 2;
        } else if (s->hostPose == 2 && e.kind == 4) {
            s->hostPose = 0;
        }
    }
    // This reads the pose just changed above, so it has to come after it; in poses 2 and 4 the
    // row's icon replaces whatever the first test chose.
    if (s->hostPose == 2 || s->hostPose == 4) {
        s->icon = e.icon;
    }
    if (e.kind == 1 || e.kind == 3 || e.kind == 4) {
        s->blink = 2;
    }
    if (message == 55) {
        // Weekday 0-6 picks messages 11-17 of file 61; string 79 has to be set before message 55
        // is formatted.
        const char* weekday = Msg_Get(kFile, 11 + s->weekday % 7);
        Msg_SetStringVar(79, weekday != nullptr ? weekday : "");
    }
    Msg_Format(s->formatted, sizeof s->formatted, kFile, message);
    GiftScreen_SetText(&s->text, s->formatted, e.textKind == 2);
    Sound_PlayIndexedEffect(340, message, 0);
}

// ---- Typing

void GiftScreen_SetText(GiftText* text, const char* string, bool quiet) {
    // Only the pointer is kept, so the string must stay unchanged until typing ends;
    // GiftScreen_ShowEntry passes s->formatted, which lives as long as the screen. Length stops at
    // 511 to leave room for the final zero.
    text->source = string != nullptr ? string : "";
    text->position = 0;
    text->length = uint32_t(strnlen(text->source, sizeof text->display - 1));
    text->display[0] = 0;
    text->speed = 3;
    text->done = 0;
    text->quiet = quiet ? 1 : 0;
}

// Returns true only on the call that completes the text, and false before and after it. An empty
// text completes on its first call.
bool GiftScreen_TypeText(GiftText* text) {
    if (text->done != 0) {
        return false;
    }
    const uint32_t speed = (Held() & kA) != 0 ? 6 : text->speed;
    const bool twoByte = Game_GetLanguage() == 0;
    uint32_t pos = text->position;
    // Each pass takes one unit: a tag, a two-byte character or a single byte. At speed 3,
    // "<c>Hello" shows the tag and "He" first. In language 0 a byte with its high bit set takes
    // its partner along, so half a character is never shown.
    for (uint32_t n = 0; n < speed && pos < text->length; n++) {
        const auto c = uint8_t(text->source[pos]);
        uint32_t take = 1;
        if (c == '<') {
            // The markup tag goes whole, never past the text's end.
            while (pos + take < text->length && text->source[pos + take - 1] != '>') {
                take++;
            }
        } else if ((c & 0x80) != 0 && twoByte && pos + 1 < text->length) {
            take = 2;
        }
        pos += take;
    }
    std::memcpy(text->display, text->source, pos);
    text->display[pos] = 0;
    text->position = pos;
    if (pos < text->length) {
        Sound_PlayEventEffect(text->quiet != 0 ? kSoundEventTypeQuiet : kSoundEventType);
        return false;
    }
    if (text->quiet == 0) {
        Sound_PlayEventEffect(kSoundEventTypeEnd);
    }
    text->done = 1;
    return true;
}

// ---- The clock and the music

void GiftScreen_TickClock(bool sound) {
    GiftScreen* s = gGiftScreen;
    const uint32_t now = Retraces();
    // The unsigned difference stays right when the retrace counter wraps, and frames missed
    // between two calls are made up.
    s->accumulator = uint16_t(s->accumulator + (now - s->retraceStamp));
    s->retraceStamp = now;
    if (s->musicTrack == 50) {
        const uint32_t voices = Audio_CountActiveVoices() != 0 ? 1 : 0;
        // The change back to track 68 is armed when the voices go from sounding to silent, not
        // merely when silent, so a track that has yet to start is not cut. At 60 frames a second
        // the timer is set to 40; a value of 0 or more keeps it from being armed again.
        if (s->voicesBefore != 0 && voices == 0 && s->musicTimer < 0) {
            s->musicTimer = int16_t(2 * Rate() / 3);
        }
        s->voicesBefore = voices;
        if (s->musicTimer > 0 && --s->musicTimer == 0) {
            Music_Start(68);
            s->musicTrack = 68;
            s->musicTimer = -1;
        }
    }
    const auto rate = uint16_t(Rate());
    // The remainder is kept: at rate 60, 130 frames make two seconds and leave 10. A rate of 0
    // would never end the loop, hence the test.
    while (rate != 0 && s->accumulator >= rate) {
        s->accumulator = uint16_t(s->accumulator - rate);
        if (sound && s->musicTrack != 50) {
            Sound_PlayEventEffect(kSoundEventClockTick);
        }
        if (++s->second < 60) {
            continue;
        }
        s->second = 0;
        if (++s->minute < 60) {
            continue;
        }
        s->minute = 0;
        if (++s->hour < 24) {
            continue;
        }
        s->hour = 0;
        // Midnight moves the weekday but not s->day, so all records of this visit carry the day
        // read at set-up.
        s->weekday = uint8_t((s->weekday + 1) % 7);
    }
}

// ---- The exchange

const char* GiftScreen_PresentName(uint16_t present) {
    const char* name = present < 256 ? Item_GetName(present) : Msg_Get(60, present - 256);
    return name != nullptr ? name : "";
}

int32_t GiftScreen_Exchange() {
    GiftScreen* s = gGiftScreen;
    const int32_t written = Gift_Finish(s->day, int32_t(s->notRecordedToday), 0, int32_t(s->giftToMake));
    // Gift_Finish draws the gifts, so the present is known only after the call; it is copied even
    // when the write failed.
    s->cartPresent = gGiftRecords.firstGift;
    if (written == 0) {
        // The presents are chosen: a later try only writes again.
        s->giftToMake = 0;
        return 0;
    }
    // The console save's records followed once the cartridge held its present.
    s->cartWritten = 1;
    // Cleared so that fragment40 does not log the same visit again on leaving.
    s->notRecordedToday = 0;
    return 1;
}

// ---- Set-up and the frame's step

void GiftScreen_Setup(int32_t slot) {
    GbCart_MarkSlotInUse(slot);
    GbCart_LoadMainBlock(slot);
    GbCart_LoadExtraBlock(slot);
    Save_OpenBank(3);
    auto* s = static_cast<GiftScreen*>(Heap_AllocScratch(sizeof(GiftScreen)));
    gGiftScreen = s;
    // The null pointer stays in gGiftScreen, and fragment40 tests it before it touches the room.
    if (s == nullptr) {
        return;
    }
    std::memset(s, 0, sizeof *s);
    s->slot = uint8_t(slot);
    s->trainerId = uint16_t(GbCart_GetTrainerId(slot));
    s->cartKind = uint8_t(GbCart_GetKind(slot));
    char name[sizeof s->trainerName + 16] = {};
    GbCart_CopyTrainerName(slot, name);
    // At most 14 bytes are copied, and the cleared last byte ends a longer name.
    std::memcpy(s->trainerName, name, sizeof s->trainerName - 1);
    for (uint16_t file : kSpriteFiles) {
        Sprite_LoadFile(file);
    }
    gLabShared.frameTexture = Sprite_Get(16, 1);
    gLabShared.fillTexture = Sprite_Get(17, 0);
    for (int32_t file : {61, 8, 60, 39}) {
        Msg_LoadFile(file);
    }
    s->dayPicture = Archive_GetRomt8File(24);
    s->nightPicture = Archive_GetRomt8File(45);
    // A result other than 0 means the clock could not be read. Otherwise the weekday follows from
    // the day: day 9 is weekday 2.
    if (GbCart_ReadGameClock(slot, &s->day, &s->hour, &s->minute, &s->second) != 0) {
        // No clock to read: day 1, 01:00:00, weekday 1.
        s->day = 1;
        s->hour = 1;
        s->minute = 0;
        s->second = 0;
        s->weekday = 1;
    } else {
        s->weekday = uint8_t(s->day % 7);
    }
    s->retraceStamp = Retraces();
    s->accumulator = 0;
    s->windowCounter = 3;
    s->leave = 0;
    s->hostPose = 0;
    const int32_t a = AtRate(12), b = AtRate(80);
    // At 60 frames a second the first wait is 12 to 80 frames, both ends included.
    s->hostTimer = uint8_t(a + int32_t(LabUi_RandomBelow(uint32_t(b - a + 1))));
    s->hostValueA = 2;
    s->hostValueB = uint8_t(1 + LabUi_RandomBelow(2));
    s->entry = 0;
    Msg_SetStringVar(21, s->trainerName);
    Msg_SetStringVar(70, GiftScreen_PresentName(kGiftSelFallbackItem));
    s->musicTrack = 68;
    s->musicTimer = -1;
    s->hasPlayerRecord = Settings_HasPlayerRecord(0) != 0 ? 1 : 0;
    Gift_SetVisitor(slot, s->day, int32_t(s->hasPlayerRecord));
    // The records must be loaded before Gift_NotLoggedOnDay and Gift_ClassifyVisits below, which
    // read the log.
    Gift_LoadRecords();
    GiftSel_ResetDailyCounter(slot, uint8_t(s->day));
    s->notRecordedToday = uint32_t(Gift_NotLoggedOnDay(s->day));
    s->recordOnly = 0;
    s->giftToMake = 1;
    s->giftPhase = 0;
    s->hasPlayerRecord = Settings_HasPlayerRecord(0) != 0 ? 1 : 0;
    s->cartWritten = 0;
    s->cartPresent = kGiftSelFallbackItem;
    s->visitHistory = uint8_t(Gift_ClassifyVisits(s->day));
    // Keeps the pattern within the seven entries GiftScreen_NextEntry looks up.
    if (s->visitHistory > 6) {
        s->visitHistory = 0;
    }
    LabUi_ResetPanels();
}

void GiftScreen_Step() {
    GiftScreen* s = gGiftScreen;
    if (s->windowCounter > 0) {
        OpenWindows(s);
        return;
    }
    switch (s->giftPhase) {
        case 0: {
            // Taken before typing, so the press that is down when the last character appears does
            // not also dismiss the text.
            const bool complete = s->text.done != 0;
            GiftScreen_TypeText(&s->text);
            if (complete) {
                TakeInput(s, GiftScreen_GetEntry(s->entry).message);
            }
            break;
        }
        case 1:
            s->giftPhase = 2;
            break;
        default:
            StepExchange(s);
            break;
    }
    SetNotice(s);
}

uint32_t fragment40(uint64_t slot, uint64_t) {
    Heap_PushRegion(kRegionTag);
    Gfx_AllocDisplayLists(81920, 0);
    g_screen = Screen_Create(1, 0, 2, 0, 3, 1);
    Archive_OpenCommon(7);
    gLabShared.textPrinter = Text_CreatePrinter(28, 0);
    // Keeps the slot within 0-3.
    const int32_t port = int32_t(slot & 3);
    GiftScreen_Setup(port);
    Screen_Open(g_screen);
    GiftScreen* s = gGiftScreen;
    if (s != nullptr) {
        // A tenth of a second: 6 frames at 60 a second. The music fades over three times that.
        const int32_t n = int32_t(float(Rate()) * 0.3f / 3.0f);
        Screen_FadeIn(n);
        for (int32_t i = 0; i < n; i++) {
            Input_ReadPads();
            GiftScreen_Draw(0);
        }
        Sound_PlayEventEffect(kSoundEventPanelOpen);
        while (s->leave == 0) {
            // Read while the notice box shows too: B gives a failed write up.
            Input_ReadPads();
            GiftScreen_Step();
            GiftScreen_Draw(1);
        }
        gLabNotice.mode = 255;
        Sound_StopMusic(3 * n);
        Screen_FadeOut(n);
        for (int32_t i = 0; i < n; i++) {
            GiftScreen_Draw(2);
        }
    } else {
        std::fprintf(stderr, "[lab] the gift room has no room for its state; it returns at once\n");
    }
    Screen_Close();
    if (s != nullptr) {
        // A declined offer is logged here, without a gift. A visit that ended before the offer,
        // for example through message 4, has recordOnly and cartWritten at 0 and writes nothing.
        // This must run before the state is freed, as it needs the day.
        if (s->notRecordedToday != 0 && s->recordOnly != 0) {
            Gift_Finish(s->day, 1, 1, 0);
        } else if (s->cartWritten != 0) {
            GbCart_ReloadSlot(port);
        }
        Heap_FreeScratch(s);
        gGiftScreen = nullptr;
    }
    Text_FreePrinter();
    Archive_ForgetCommon();
    Gfx_FreeDisplayLists();
    GbCart_ClearSlotInUse(port);
    Heap_PopRegion(kRegionTag);
    return 0;
}
