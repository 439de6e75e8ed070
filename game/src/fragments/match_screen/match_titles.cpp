// The sprites and texts that label a match by its mode word and room: the mode banner, the round
// marks (cup emblem, round number, semi-final, final) and the title box's two lines.
#include <cstring>

#include "fragments/match_screen/match_screen.h"
#include "game_link.h"
#include "kernel/assets.h"
#include "graphics/sprite.h"

namespace {

// Stands for "no title" in a field where 0 and up are text entries, so a caller must compare with
// it before using the result as an entry.
constexpr uint16_t kNoTitle = 0xFFFF;
// Mode words from here up have no banner and no mark file. Both lookups test this before they
// split the word into group and entry.
constexpr uint16_t kModeWordsWithout = 0x800;

struct RoomRow {
    int16_t banner_file;
    int16_t banner_frame;
    uint16_t title_entry;
};

// Castle rooms 5-24.
constexpr RoomRow kRooms[20] = {
    {96, 5, 57},  {96, 4, 58},  {96, 6, 59},  {96, 2, 60},  {96, 7, 61}, {96, 0, 62}, {107, 1, 63},
    {96, 1, 64},  {96, 3, 65},  {94, 0, 66},  {114, 0, 79}, {98, 2, 69}, {98, 7, 72}, {98, 1, 68},
    {98, 5, 70},  {98, 4, 71},  {98, 3, 67},  {98, 0, 73},  {98, 6, 74}, {106, 0, 82},
};

constexpr int16_t kCupBannerFrames[4] = {1, 4, 2, 6};
constexpr int16_t kCupEmblemFrames[4] = {1, 3, 0, 2};
constexpr uint16_t kCupTitles[4] = {85, 83, 84, 86};

// Row 0 is room 5, so room 11 reads row 6 and room 24 reads row 19. A room outside the table gives
// null, which both callers turn into their own "nothing" value.
const RoomRow* Room(int32_t room) {
    return room >= 5 && room <= 24 ? &kRooms[room - 5] : nullptr;
}

// Returns the next free index, so calls can be chained or nested and the final value is the length
// of the list. Nothing here knows the list's capacity: the caller must provide room, up to three
// sprites for a cup match.
int32_t Put(MatchSprite* list, int32_t n, int16_t file, int16_t frame) {
    list[n] = {file, frame};
    return n + 1;
}

// The castle marks pass 8 + index, and rooms 11 and 14 do so without checking the index first. An
// index of 7 would ask for 15 and gets frame 0 instead of reading past the table.
int16_t RoundFrame(int32_t i) {
    return i >= 0 && i < 15 ? gMatchRoundFrames[i] : 0;
}

// The index counts from zero: in a cup of 8, index 7 is the final and index 6 the semi-final. With
// a count of 1, index 0 is already the last match.
bool IsLast(int32_t index, int32_t count) {
    return count == index + 1;
}

bool IsSemiFinal(int32_t index, int32_t count) {
    return count == index + 2;
}

// strncpy leaves out the terminator when the text fills the space, so the last byte is set by
// hand. A length of 8 keeps at most 7 characters.
void CopyText(char* buffer, int32_t length, const char* text) {
    if (length <= 0) {
        return;
    }
    std::strncpy(buffer, text, size_t(length - 1));
    buffer[length - 1] = '\0';
}

}  // namespace

MatchSprite MatchScreen_GetBannerFile(uint16_t mode, int32_t room) {
    if (mode >= kModeWordsWithout) {
        return {-1, -1};
    }
    const int32_t entry = MatchScreen_Entry(mode);
    switch (MatchScreen_Group(mode)) {
        case 0: return entry <= 3 ? MatchSprite{110, kCupBannerFrames[entry]} : MatchSprite{-1, -1};
        case 1: return {92, 0};
        case 2: return {93, 0};
        case 3: {
            const RoomRow* r = Room(room);
            return r != nullptr ? MatchSprite{r->banner_file, r->banner_frame} : MatchSprite{-1, -1};
        }
        case 4: return {108, 0};
        case 5: return {112, 1};
        case 6: return {105, 0};
        case 7: return {99, 0};
        default: return {-1, -1};
    }
}

void MatchScreen_LoadBannerSprites(uint16_t mode, int32_t room) {
    const MatchSprite banner = MatchScreen_GetBannerFile(mode, room);
    // The sign has to be tested before the cast, because -1 would become file 65535.
    if (banner.file >= 0) {
        Sprite_LoadFile(uint16_t(banner.file));
    }
}

int32_t MatchScreen_GetBannerSprites(MatchSprite* list, uint16_t mode, int32_t room, bool second_round) {
    const MatchSprite banner = MatchScreen_GetBannerFile(mode, room);
    if (banner.file < 0) {
        return 0;
    }
    int32_t n = 0;
    // The extra sprite goes in ahead of the banner, so the result is 2 with it and 1 without. A
    // mode that has no banner gets neither.
    if (second_round) {
        n = Put(list, n, 113, 0);
    }
    return Put(list, n, banner.file, banner.frame);
}

int32_t MatchScreen_GetMarkFile(uint16_t mode, int32_t room) {
    if (mode >= kModeWordsWithout) {
        return -1;
    }
    const int32_t entry = MatchScreen_Entry(mode);
    switch (MatchScreen_Group(mode)) {
        // Group 0 names the emblem's file alone. The frames of 110 that the cup marks add are in
        // the file its banner uses.
        case 0: return 87;
        case 1:
        case 2:
        case 7: return entry == 16 ? 91 : (entry == 32 ? 100 : 110);
        // Must agree with the files used in MatchScreen_GetCastleMarks. Room 11 is the exception:
        // its mark comes from 107, the file its banner row already names.
        case 3: return room == 15 ? 114 : (room == 24 ? 106 : 111);
        default: return -1;
    }
}

void MatchScreen_LoadMarkSprites(uint16_t mode, int32_t room) {
    const int32_t file = MatchScreen_GetMarkFile(mode, room);
    if (file >= 0) {
        Sprite_LoadFile(uint16_t(file));
    }
}

// The cup counts from one, so cup 3 takes emblem frame 0. A cup outside 1-4 loses the emblem but
// still gets its round mark. Final and semi-final are tested before the number: with a count of 4,
// index 2 shows the semi-final mark and not a round number.
int32_t MatchScreen_GetCupMarks(MatchSprite* list, int32_t cup, int32_t index, int32_t count) {
    int32_t n = 0;
    if (cup >= 1 && cup <= 4) {
        n = Put(list, n, 87, kCupEmblemFrames[cup - 1]);
    }
    if (IsLast(index, count)) {
        return Put(list, n, 110, 3);
    }
    if (IsSemiFinal(index, count)) {
        return Put(list, n, 110, 5);
    }
    if (index >= 0 && index <= 5) {
        n = Put(list, n, 110, 0);
        n = Put(list, n, 101, RoundFrame(index));
    }
    return n;
}

int32_t MatchScreen_GetEntryMarks(MatchSprite* list, int32_t entry) {
    switch (entry) {
        case 0: return Put(list, 0, 110, 1);
        case 1: return Put(list, 0, 110, 4);
        case 2: return Put(list, 0, 110, 2);
        case 3: return Put(list, 0, 110, 6);
        case 16: return Put(list, 0, 91, 0);
        case 32: return Put(list, 0, 100, 0);
        default: return 0;
    }
}

int32_t MatchScreen_GetCastleMarks(MatchSprite* list, int32_t room, int32_t index, int32_t count) {
    // These rooms are settled before the test for the last match, so 11 and 14 keep their round
    // number even there, and 15 and 24 show one fixed mark throughout.
    switch (room) {
        // The inner Put fills slot 0 and returns 1, which is where the outer one places the
        // number.
        case 11: return Put(list, Put(list, 0, 107, 0), 101, RoundFrame(8 + index));
        case 14: return Put(list, Put(list, 0, 111, 1), 101, RoundFrame(8 + index));
        case 15: return Put(list, 0, 114, 1);
        case 24: return Put(list, 0, 106, 1);
        default: break;
    }
    if (IsLast(index, count)) {
        return Put(list, 0, 111, 0);
    }
    if (index < 0 || index > 5) {
        return 0;
    }
    return Put(list, Put(list, 0, 111, 2), 101, RoundFrame(8 + index));
}

uint16_t MatchScreen_GetTitleEntry(uint16_t mode, int32_t room) {
    const int32_t entry = MatchScreen_Entry(mode);
    switch (MatchScreen_Group(mode)) {
        case 3: {
            const RoomRow* r = Room(room);
            return r != nullptr ? r->title_entry : kNoTitle;
        }
        case 0: return entry <= 3 ? kCupTitles[entry] : kNoTitle;
        default: return kNoTitle;
    }
}

// Writes nothing for groups other than 0 and 3, so the buffer keeps its former content and the
// caller has to fill it beforehand.
void MatchScreen_FormatRoundLine(char* buffer, int32_t length, uint16_t mode, int32_t room, int32_t index,
                                 int32_t count) {
    const int32_t group = MatchScreen_Group(mode);
    if (group == 3) {
        int32_t entry;
        bool number = false;
        switch (room) {
            case 11: entry = 75; number = true; break;
            case 14: entry = 78; number = true; break;
            case 15: entry = 80; break;
            case 24: entry = 81; break;
            default:
                // In the remaining rooms the last match has a text without a number. Room 6 at
                // index 1 of 5 sets the number 2 and uses entry 76; index 4 uses entry 77.
                number = !IsLast(index, count);
                entry = number ? 76 : 77;
                break;
        }
        if (number) {
            Msg_SetNumberVar(1, index + 1);
        }
        Msg_FormatInto(buffer, length, 18, entry);
        return;
    }
    if (group != 0) {
        return;
    }
    // In group 0 the room selects the cup: rooms 1-4 read entries 90-93.
    const char* cup = room >= 1 && room <= 4 ? Msg_Get(18, room + 89) : nullptr;
    // stage_text may point into this array, so it has to live until the whole line has been
    // formatted.
    char stage[64];
    const char* stage_text = nullptr;
    if (IsLast(index, count)) {
        stage_text = Msg_Get(18, 87);
    } else if (IsSemiFinal(index, count)) {
        stage_text = Msg_Get(18, 88);
    } else {
        Msg_SetNumberVar(1, index + 1);
        stage_text = Msg_FormatInto(stage, int32_t(sizeof stage), 18, 75);
    }
    // With both parts, entry 56 joins them through string variables 10 and 11. With one part
    // missing, the other is copied alone.
    if (cup != nullptr && stage_text != nullptr) {
        Msg_SetStringVar(10, cup);
        Msg_SetStringVar(11, stage_text);
        Msg_FormatInto(buffer, length, 18, 56);
    } else if (cup != nullptr) {
        CopyText(buffer, length, cup);
    } else if (stage_text != nullptr) {
        CopyText(buffer, length, stage_text);
    }
}
