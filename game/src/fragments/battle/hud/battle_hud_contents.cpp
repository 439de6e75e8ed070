// What each HUD element type shows: names, HP bars and numbers, levels and status icons, the party
// row and slots, the move menu and move information, the creature detail, the prompt, message
// lines and boxes, the message picture, the clock, the countdown and the ticker. Cartridge texts
// (names, item and move names, messages) are always drawn as text, never as formats.
#include "fragments/battle/hud/battle_hud_contents.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "data/creature.h"
#include "data/species.h"
#include "fragments/battle/hud/battle_hud_elements.h"
#include "fragments/battle/hud/battle_hud_internal.h"
#include "battle_records/battle_records.h"
#include "fragments/battle/state/turn_records.h"
#include "graphics/text.h"
#include "graphics/texture.h"
#include "kernel/assets.h"
#include "kernel/rom.h"
#include "graphics/sprite.h"
#include "pending/pending.h"
#include "host/lang/lang.h"
#include "fragments/battle/base/battle_hooks.h"

using namespace BattleHudData;

namespace {

// Draws what HUD elements show from live battle data: the teams, the cards, the fighters in play
// and the turn record being played. The entry points take an element, branch on its type number
// and add layout-table offsets to its position, so one element's picture is put together by
// several of them. Types 11 and 12 go through EachSlot and type 13 through DetailOf, which keeps
// bars, icons, digits and names on the same member. Text colour, font and primitive colour carry
// over between draws, so branches that change them often set them back before they end.
constexpr int32_t kOne = 1024;
constexpr int32_t kColumn = 67;
constexpr int32_t kRow = 46;
constexpr int32_t kHudTextFile = 16;
constexpr int32_t kGlyphSeparator = 10;
constexpr int32_t kGlyphLevel = 11;
constexpr int32_t kGlyphDash = 12;
// One past the last real type. TypeIcon draws nothing for it, but MoveSlots still reads a tint at
// its place in the colour table, 152 + 3 x 18 = 206.
constexpr int32_t kNoType = 18;

int32_t L(uint32_t table, int32_t index = 0) { return BattleHud_Layout(table, index); }
int32_t S(int32_t offset) { return BattleHud_Style(offset); }
void Tint(int32_t offset) { BattleHud_SetPrimColor(S(offset), S(offset + 1), S(offset + 2), 255); }
void White() { BattleHud_SetPrimColor(255, 255, 255, 255); }
void SpriteAt(int32_t file, int32_t frame, int32_t x, int32_t y) { Sprite_Draw(x, y, Sprite_Get(file, frame), 0, 0); }
// The text goes in as an argument of "%s", so a percent sign in a name is drawn and not read as a
// conversion. A null text draws nothing, which lets callers pass lookups straight in.
void TextAt(int32_t x, int32_t y, int32_t alignment, const char* text) {
    if (text != nullptr) Text_DrawAlignedFormat(x, y, alignment, "%s", text);
}
const char* Message(int32_t file, int32_t entry) { return Msg_Get(file, entry); }

// Digits: glyphs of the digit texture, 6 pixels apart.
void Glyph(int32_t x, int32_t y, int32_t glyph) { Gfx_TexRect(x, y, 8, 9, 8 * glyph * 32, 0, kOne, kOne, 0); }
// x is the left edge, and `digits` is a minimum width filled with zeros: 7 with two digits gives
// 07, while 123 still takes three.
void NumberLeft(int32_t x, int32_t y, uint32_t value, int32_t digits = 1) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*u", digits, value);
    for (int32_t i = 0; text[i] != '\0'; i++) Glyph(x + 6 * i, y, text[i] - '0');
}
// x is the right edge that the digits are counted back from: 120 at x = 100 puts its glyphs at 82,
// 88 and 94.
void NumberRight(int32_t x, int32_t y, uint32_t value) {
    char text[16];
    const int32_t n = std::snprintf(text, sizeof text, "%u", value);
    for (int32_t i = 0; i < n; i++) Glyph(x - 6 * (n - i), y, text[i] - '0');
}

void StatusIcon(int32_t x, int32_t y, int32_t cls) { SpriteAt(35, S(224 + cls), x, y); }
void TypeIcon(int32_t x, int32_t y, int32_t display) {
    if (display == kNoType || display < 0 || display > kNoType) return;
    BattleHud_SetPrimColor(S(152 + 3 * display), S(153 + 3 * display), S(154 + 3 * display), 255);
    SpriteAt(36, S(232 + display), x, y);
}
int32_t MoveDisplayType(int32_t move) { return move == 0 ? kNoType : Type_ToDisplayIndex(Move_GetType(move)); }

// An HP bar of a whole-number HP: nothing without a maximum.
void Bar(int32_t x, int32_t y, int32_t hp, int32_t max) {
    if (max == 0) return;
    const int32_t length = L(kBarLength);
    int32_t fill = length * hp / max;
    // Integer division would empty the bar of a creature that still has HP: with a length of 48, 1
    // of 300 HP gives 0 and is raised to 1. HP above the maximum is cut to the full length below.
    if (fill == 0 && hp != 0) fill = 1;
    if (fill > length) fill = length;
    const int32_t cls = Creature_GetHpBarColor(uint16_t(hp), uint16_t(max));
    if (cls < 3) BattleHud_SetPrimColor(S(124 + 4 * cls), S(125 + 4 * cls), S(126 + 4 * cls), 255);
    BattleHud_DrawHpBar(x, y, length, fill);
}

struct Member {
    const CreatureRecord* record;
    int32_t index;
};
// Gives null for a side without a team or an index outside 0 to 11, the bounds of the member
// array. The pointer leads into the live team, so it shows later changes too.
const CreatureRecord* Record(int32_t side, int32_t member) {
    const BattleTeamFields* team = Team(side);
    return team != nullptr && member >= 0 && member < 12 ? &team->members[member] : nullptr;
}
int32_t Members(int32_t side) { return TeamMembers(side) < 12 ? TeamMembers(side) : 12; }
int32_t FirstHalf(int32_t side) { return Team(side) != nullptr ? Team(side)->firstGroupSize : 0; }

// The member of column i of a side's half (type 11), -1 when the column does not exist.
int32_t ColumnMember(int32_t side, int32_t sub, int32_t column) {
    int32_t member = column;
    if (TeamMode(side) == 2) {
        if (sub == 0) {
            if (column >= FirstHalf(side)) return -1;
        } else {
            member = column + FirstHalf(side);
            if (member >= 255) return -1;
        }
    }
    return member < Members(side) ? member : -1;
}

// The hook is given the record's status and its answer is what gets drawn; ShownMemberHp does the
// same for HP. Types 11 and 12 must read both through these two, or icon, bar and digits could
// disagree.
int32_t ShownStatus(const BattleHudElement* e, int32_t member, const CreatureRecord* r) {
    return BattleHooks_OrderQueueShownStatus(e, member, r->status);
}
int32_t ShownMemberHp(const BattleHudElement* e, int32_t member, const CreatureRecord* r) {
    return BattleHooks_OrderQueueShownHp(e, member, r->hp);
}

// Party members of types 11 and 12 with their offsets from (x2, y2).
template <typename F>
void EachSlot(const BattleHudElement* e, F draw) {
    const int32_t side = e->side;
    if (e->type == 11) {
        for (int32_t i = 0; i < 3; i++) {
            const int32_t member = ColumnMember(side, e->sub, i);
            if (member < 0) break;
            draw(member, Record(side, member), kColumn * i, 0);
        }
    } else {
        for (int32_t j = 0; j < Members(side); j++) draw(j, Record(side, j), kColumn * (j % 3), kRow * (j / 3));
    }
}

// The creature shown in detail (type 13): its moves, PP and types come from the creature in play
// when it is the member in play.
struct Detail {
    const CreatureRecord* record;
    const uint8_t* moves;
    const uint8_t* pp;
    int32_t type1, type2;
};
// The fighter in play has its own moves, PP and types, which can differ from the stored record
// during battle, so they win when the shown member is the active one. HP, status and level still
// come from the record. For a missing member all the pointers are null, so callers test `record`
// before reading moves.
Detail DetailOf(const BattleHudElement* e) {
    const int32_t v = int32_t(e->value);
    const CreatureRecord* r = Record(e->side, v);
    const BattleTeamFields* team = Team(e->side);
    const BattleFighter* active = Active(e->side);
    if (r == nullptr) return {nullptr, nullptr, nullptr, 0, 0};
    if (team != nullptr && active != nullptr && v == team->activeIndex) {
        return {r, active->moves, active->pp, active->type1, active->type2};
    }
    return {r, r->moves, r->pp, Species_GetType1(r->species), Species_GetType2(r->species)};
}

const uint8_t* ActiveMoves(int32_t side) { return Active(side) != nullptr ? Active(side)->moves : nullptr; }

// A PP byte holds the current PP in its low six bits and the PP Ups in the top two. 0x4F therefore
// shows 15, while Move_CalcMaxPp needs the whole byte to count the one PP Up. The offsets arrive
// unsigned and are turned back to signed before being added to baseX.
void PpDigits(int32_t x, int32_t y, uint32_t current, uint32_t separatorAt, uint32_t maxAt, int32_t move, int32_t pp,
              int32_t baseX) {
    NumberRight(baseX + int32_t(current), y, uint32_t(pp & 0x3F));
    Glyph(baseX + int32_t(separatorAt), y, kGlyphSeparator);
    NumberLeft(baseX + int32_t(maxAt), y, uint32_t(Move_CalcMaxPp(move, pp) & 0x3F));
    (void)x;
}

void LevelAndHp(int32_t levelX, int32_t levelY, int32_t level, int32_t hpX, int32_t sepX, int32_t maxX, int32_t y,
                uint32_t hp, uint32_t max) {
    Glyph(levelX, levelY, kGlyphLevel);
    NumberLeft(levelX + 6, levelY, uint32_t(level));
    NumberRight(hpX, y, hp);
    Glyph(sepX, y, kGlyphSeparator);
    NumberLeft(maxX, y, max);
}

// The species-name format of the overlay when its conversions are exactly %s then %c; the parts
// around them are kept, so nothing of a name is ever read as a format. Any other format gives
// "%s%c", with one line.
struct SpeciesFormat {
    std::string before, between, after;
};
// Splits the format into the text before, between and after its two conversions. "%s %c" gives an
// empty start, one space between and an empty end. "%%" becomes a plain percent sign; any other
// conversion, a wrong order, a third one or a lone percent at the end rejects the whole format.
SpeciesFormat SpeciesNameFormat() {
    const char* row = reinterpret_cast<const char*>(gBattleHudSpeciesFormat);
    // The length is bounded by the array, so a row without a terminating zero is not read past its
    // end.
    const std::string text(row, strnlen(row, sizeof(gBattleHudSpeciesFormat)));
    std::string parts[3];
    int conversions = 0;
    bool ok = true;
    for (size_t i = 0; i < text.size() && ok; i++) {
        if (text[i] != '%') {
            parts[conversions] += text[i];
            continue;
        }
        const char next = i + 1 < text.size() ? text[++i] : '\0';
        if (next == '%') parts[conversions] += '%';
        else if ((conversions == 0 && next == 's') || (conversions == 1 && next == 'c')) conversions++;
        else ok = false;
    }
    if (ok && conversions == 2) return {parts[0], parts[1], parts[2]};
    static bool told = false;
    if (!told) {
        told = true;
        std::fprintf(stderr, "[hud] species-name format \"%s\" is not %%s then %%c: using %%s%%c\n", text.c_str());
    }
    // Three empty parts have the same effect as "%s%c": the name with the gender sign right after
    // it.
    return {};
}

}  // namespace

namespace BattleHudContents {

// Turns the card's fractional HP into a whole number by dropping the fraction. The tests come
// first because converting a NaN, negative or too large float to 16 bits is undefined; the negated
// comparison catches NaN as well.
uint16_t ShownHp(float hp) {
    if (!(hp > 0)) return 0;
    if (hp >= 65535.0f) return 65535;
    return uint16_t(hp);
}

void MoveSlots(const BattleHudElement* e) {
    const uint8_t* moves = ActiveMoves(e->side);
    // Reads the four slot positions as x, y pairs lying one after another from x2 on, so the order
    // of those fields in the element matters. The menu's slide animation changes some of the same
    // fields.
    const int16_t* pairs = &e->x2;
    bool ended = false;
    for (int32_t i = 0; i < 4; i++) {
        const int32_t move = moves != nullptr && !ended ? moves[i] : 0;
        // Move 0 ends the list: slots after it are drawn as empty even if they hold a move. All
        // four panels are drawn in any case, the empty ones in the no-type tint.
        if (move == 0) ended = true;
        const int32_t t = ended ? kNoType : MoveDisplayType(move);
        BattleHud_SetPrimColor(S(152 + 3 * t), S(153 + 3 * t), S(154 + 3 * t), e->a);
        Gfx_TexRect(e->x + pairs[2 * i], e->y + pairs[2 * i + 1], 94, 17, 0, 0, kOne, kOne, 0);
    }
}

void TypeIcons(const BattleHudElement* e) {
    if (e->type == 9) {
        const uint8_t* moves = ActiveMoves(e->side);
        for (int32_t i = 0; moves != nullptr && i < 4 && moves[i] != 0; i++) {
            TypeIcon(e->x + L(0x84186C44, i), e->y + L(0x84186C4C, i), MoveDisplayType(moves[i]));
        }
    } else if (e->type == 10) {
        const uint8_t* moves = ActiveMoves(e->side);
        const int32_t move = moves != nullptr && e->value < 4 ? moves[e->value] : 0;
        TypeIcon(e->x + L(0x84186C9C), e->y + L(0x84186CA0), MoveDisplayType(move));
    } else if (e->type == 13) {
        const Detail d = DetailOf(e);
        if (d.record == nullptr) return;
        TypeIcon(e->x + L(0x84186D78), e->y + L(0x84186D7C), Type_ToDisplayIndex(d.type1));
        // A creature with a single type has it in both fields, so the second icon is drawn only
        // when they differ.
        if (d.type2 != d.type1) TypeIcon(e->x + L(0x84186D78, 1), e->y + L(0x84186D7C), Type_ToDisplayIndex(d.type2));
        for (int32_t i = 0; i < 4 && d.moves[i] != 0; i++) {
            TypeIcon(e->x + L(0x84186D80), e->y + L(0x84186D84) + 23 * i, MoveDisplayType(d.moves[i]));
        }
    }
}

void KeyIcons(const BattleHudElement* e) {
    const int32_t t = e->type, x = e->x, y = e->y;
    if (t >= 4 && t <= 8) {
        static const int32_t kFrames[] = {0, 1, 8, 6, 7};
        BattleHud_SetPrimColor(e->r, e->g, e->b, e->a);
        const bool first = t <= 6;
        SpriteAt(30, kFrames[t - 4], x + L(first ? 0x84186C10 : 0x84186C18), y + L(first ? 0x84186C14 : 0x84186C1C));
    } else if (t == 9) {
        static const int32_t kFrames[] = {5, 4, 2, 3};
        Tint(112);
        for (int32_t i = 0; i < 4; i++) SpriteAt(30, kFrames[i], x + L(0x84186C54, i), y + L(0x84186C5C, i));
    } else if (t == 10) {
        static const int32_t kFrames[] = {5, 4, 2, 3};
        Tint(112);
        if (e->value < 4) SpriteAt(30, kFrames[e->value], x + L(0x84186CC8), y + L(0x84186CC4));
    } else if (t == 11) {
        static const int32_t kFrames[] = {3, 5, 4};
        Tint(112);
        for (int32_t i = 0; i < 3 && ColumnMember(e->side, e->sub, i) >= 0; i++) {
            SpriteAt(30, kFrames[i], e->x2 + L(0x84186D00) + kColumn * i, e->y2 + L(0x84186CF4));
        }
    } else if (t == 12) {
        struct Key {
            int32_t frame, tint, dx, dy;
        };
        // The six keys lie on the same 67 by 46 grid as the type 12 slots, in member order. The
        // type 13 branch repeats these frames and tints for its six-member case, so a change here
        // belongs there as well.
        static const Key kKeys[] = {{1, 108, 0, 0}, {3, 112, 67, 0}, {5, 112, 134, 0},
                                    {0, 104, 0, 46}, {2, 112, 67, 46}, {4, 112, 134, 46}};
        for (int32_t j = 0; j < 6 && j < Members(e->side); j++) {
            Tint(kKeys[j].tint);
            SpriteAt(30, kKeys[j].frame, e->x2 + L(0x84186D00) + kKeys[j].dx, e->y2 + L(0x84186CF4) + kKeys[j].dy);
        }
    } else if (t == 13) {
        const int32_t v = int32_t(e->value);
        const int32_t kx = x + L(0x84186D4C), ky = y + L(0x84186D50);
        // The detail shows the key that picked the member. In mode 1 with more than three members
        // that is one of six, by team index. Otherwise it is one of three, by column: with a first
        // group of 3, member 4 in the second half is column 1 and gets frame 5. An index out of
        // range falls back to frame 0.
        if (TeamMode(e->side) == 1 && TeamMembers(e->side) > 3) {
            static const int32_t kFrames[] = {1, 3, 5, 0, 2, 4};
            static const int32_t kTints[] = {108, 112, 112, 104, 112, 112};
            if (v >= 0 && v < 6) Tint(kTints[v]);
            SpriteAt(30, v >= 0 && v < 6 ? kFrames[v] : 0, kx, ky);
        } else {
            static const int32_t kFrames[] = {3, 5, 4};
            const int32_t p = v - (e->sub != 0 ? FirstHalf(e->side) : 0);
            Tint(112);
            SpriteAt(30, p >= 0 && p < 3 ? kFrames[p] : 0, kx, ky);
        }
    }
}

void HpBars(const BattleHudElement* e) {
    if (e->type == 1) {
        const BattleCard* card = Card(e->side);
        // The card's HP is a float, so the bar can stand between whole points. NaN is treated as 0
        // to keep it out of the comparisons and casts below.
        const float hp = std::isnan(card->hp) ? 0.0f : card->hp;
        const int32_t max = card->maxHp;
        if (max == 0) return;
        // HP between 0 and 1 counts as 1 for the colour class, matching the bar, which keeps at
        // least one pixel while any HP is left.
        const int32_t shown = hp > 1 ? ShownHp(hp) : hp > 0 ? 1 : 0;
        const int32_t length = L(kBarLength);
        const float scaled = float(length) * hp / float(max);
        // Compared as a float before the cast, so a huge value becomes the full length instead of
        // overflowing the integer. With a length of 48, 75.5 of 150 HP gives 24.16 and fills 24.
        int32_t fill = scaled > 0 ? (scaled < float(length) ? int32_t(scaled) : length) : 0;
        if (fill == 0 && hp > 0) fill = 1;
        const int32_t cls = Creature_GetHpBarColor(uint16_t(shown), uint16_t(max));
        if (cls < 3) BattleHud_SetPrimColor(S(124 + 4 * cls), S(125 + 4 * cls), S(126 + 4 * cls), 255);
        BattleHud_DrawHpBar(e->x + L(0x84186BD4), e->y + L(0x84186BD0), length, fill);
    } else if (e->type == 13) {
        const Detail d = DetailOf(e);
        if (d.record != nullptr) Bar(e->x + L(0x84186D5C), e->y + L(0x84186D58), d.record->hp, d.record->max_hp);
    } else {
        EachSlot(e, [e](int32_t member, const CreatureRecord* r, int32_t dx, int32_t dy) {
            Bar(e->x2 + L(0x84186CF0) + dx, e->y2 + L(0x84186CF4) + dy, ShownMemberHp(e, member, r), r->max_hp);
        });
    }
}

void StatusIcons(const BattleHudElement* e) {
    if (e->type == 1) {
        const BattleCard* card = Card(e->side);
        StatusIcon(e->x + L(0x84186BD8), e->y + L(0x84186BDC),
                   Creature_GetStatusIconClass(ShownHp(card->hp), uint8_t(card->status)));
    } else if (e->type == 13) {
        const Detail d = DetailOf(e);
        if (d.record != nullptr) {
            StatusIcon(e->x + L(0x84186D60), e->y + L(0x84186D64),
                       Creature_GetStatusIconClass(d.record->hp, d.record->status));
        }
    } else {
        EachSlot(e, [e](int32_t member, const CreatureRecord* r, int32_t dx, int32_t dy) {
            const int32_t cls = Creature_GetStatusIconClass(uint16_t(ShownMemberHp(e, member, r)),
                                                            uint8_t(ShownStatus(e, member, r)));
            StatusIcon(e->x2 + L(0x84186CF8) + dx, e->y2 + L(0x84186CFC) + dy, cls);
        });
    }
}

void Sprites(const BattleHudElement* e) {
    const int32_t x = e->x, y = e->y;
    if (e->type == 10) {
        SpriteAt(32, 8, x + L(0x84186CC0), y + L(0x84186CC4));
        SpriteAt(32, 0, x + L(0x84186CC0), y + L(0x84186CC4) + 11);
    } else if (e->type == 19 || e->type == 20) {
        // Types 19, 20 and 21 draw in the element's own colour and alpha, which is how the
        // animations' fades reach these sprites. Types 19 and 20 share frame 2 and differ in the
        // second one.
        BattleHud_SetPrimColor(e->r, e->g, e->b, e->a);
        SpriteAt(32, 2, x + e->x2, y + e->y2);
        SpriteAt(32, e->type == 19 ? 3 : 4, x + e->p22, y + e->p24);
    } else if (e->type == 21) {
        BattleHud_SetPrimColor(e->r, e->g, e->b, e->a);
        SpriteAt(32, 9, x + L(0x84186EB4), y + L(0x84186EB8));
        SpriteAt(32, 1, x + L(0x84186EBC), y + L(0x84186EC0));
    }
}

void Digits(const BattleHudElement* e) {
    const int32_t x = e->x, y = e->y;
    switch (e->type) {
        case 1: {
            const BattleCard* card = Card(e->side);
            LevelAndHp(x + L(0x84186BCC), y + L(0x84186BDC), card->level, x + L(0x84186BE0), x + L(0x84186BE4),
                       x + L(0x84186BE8), y + L(0x84186BEC), ShownHp(card->hp), card->maxHp);
            break;
        }
        case 9: {
            const uint8_t* moves = ActiveMoves(e->side);
            const BattleFighter* active = Active(e->side);
            Tint(148);
            for (int32_t i = 0; moves != nullptr && i < 4 && moves[i] != 0; i++) {
                PpDigits(x, y + L(0x84186C4C, i), uint32_t(L(0x84186C64, i)), uint32_t(L(0x84186C6C, i)),
                         uint32_t(L(0x84186C74, i)), moves[i], active->pp[i], x);
            }
            // The tint set before the loop stays in force for later draws, so it is put back to
            // white here; the other tinted digit branches do the same.
            White();
            break;
        }
        case 10: {
            const BattleFighter* active = Active(e->side);
            if (active == nullptr || e->value >= 4) break;
            const int32_t move = active->moves[e->value], pp = active->pp[e->value];
            Tint(148);
            PpDigits(x, y + L(0x84186CA0), uint32_t(L(0x84186CA4)), uint32_t(L(0x84186CA8)), uint32_t(L(0x84186CAC)),
                     move, pp, x);
            White();
            const int32_t right = x + L(0x84186CB0);
            const int32_t power = Move_GetPower(move);
            // A power of 0 or 1 is shown as three dashes instead of a number. They stand 18, 12
            // and 6 pixels left of the edge, exactly where NumberRight puts three digits.
            if (power > 1) {
                NumberRight(right, y + L(0x84186CB4), uint32_t(power));
            } else {
                for (int32_t back : {18, 12, 6}) Glyph(right - back, y + L(0x84186CB4), kGlyphDash);
            }
            // Accuracy is stored out of 255. A value of 229 gives 89.8, and adding a half before
            // the floor rounds it to 90; 255 gives exactly 100.
            const float percent = float(Move_GetAccuracy(move) * 100) / 255.0f;
            NumberRight(right, y + L(0x84186CA0), uint32_t(std::floor(percent + 0.5f)));
            break;
        }
        case 11: case 12:
            EachSlot(e, [e](int32_t member, const CreatureRecord* r, int32_t dx, int32_t dy) {
                const int32_t x2 = e->x2 + dx, y2 = e->y2 + dy;
                LevelAndHp(x2 + L(0x84186D04), y2 + L(0x84186CFC), r->level, x2 + L(0x84186D08), x2 + L(0x84186D0C),
                           x2 + L(0x84186D10), y2 + L(0x84186D14), uint32_t(ShownMemberHp(e, member, r)), r->max_hp);
            });
            break;
        case 13: {
            const Detail d = DetailOf(e);
            if (d.record == nullptr) break;
            LevelAndHp(x + L(0x84186D54), y + L(0x84186D64), d.record->level, x + L(0x84186D68), x + L(0x84186D6C),
                       x + L(0x84186D70), y + L(0x84186D74), d.record->hp, d.record->max_hp);
            Tint(148);
            for (int32_t i = 0; i < 4 && d.moves[i] != 0; i++) {
                PpDigits(x, y + L(0x84186D84) + 23 * i, uint32_t(L(0x84186D88)), uint32_t(L(0x84186D8C)),
                         uint32_t(L(0x84186D90)), d.moves[i], d.pp[i], x);
            }
            White();
            break;
        }
        case 21: {
            BattleHud_SetPrimColor(255, 255, 255, e->a);
            // The value counts hundredths of a second and fractions are dropped: 12345 gives 123
            // seconds, shown as 02 and 03. The 16-bit seconds wrap at 65536.
            const uint16_t seconds = uint16_t(e->value / 100);
            NumberLeft(x + L(0x84186EC4), y + L(0x84186ECC), seconds / 60u, 2);
            NumberLeft(x + L(0x84186EC8), y + L(0x84186ECC), seconds % 60u, 2);
            White();
            break;
        }
        case 22:
            BattleHud_SetPrimColor(255, 255, 255, e->a);
            NumberLeft(x + L(0x84186E9C), y + L(0x84186EA0), e->value / 100, 2);
            White();
            break;
        default: break;
    }
}

void PartyRow(const BattleHudElement* e) {
    const int32_t members = Members(e->side);
    if (members == 0) return;
    const int32_t spacing = L(0x84186BFC);
    // Side 1 is aligned to the right end of a row of six: with 4 members it starts two spacings
    // in. Side 0 starts at the element's own x.
    int32_t x = e->side == 0 ? e->x : e->x + (6 - members) * spacing;
    for (int32_t j = 0; j < members; j++, x += spacing) {
        const CreatureRecord* r = Record(e->side, j);
        // Fainting is tested before status, so a member with no HP gets frame 1 even if a status
        // is still stored. The status tint is undone at once, so that it does not colour the next
        // member.
        if (r->hp == 0) {
            SpriteAt(34, 1, x, e->y);
        } else if (r->status != 0) {
            Tint(140);
            SpriteAt(34, 0, x, e->y);
            White();
        } else {
            SpriteAt(34, 0, x, e->y);
        }
    }
}

// Takes a writable element because the ticker moves its own x while drawing; the other types only
// read it. Branches that change the text colour end on white, and those that switch to font 1 go
// back to font 2.
void Texts(BattleHudElement* e) {
    const int32_t x = e->x, y = e->y, side = e->side;
    switch (e->type) {
        case 0: {
            const bool greyed = Card(side)->blockedAny != 0;
            if (greyed) Text_SetColor(S(144), S(145), S(146), 255);
            else Text_SetColor(255, 255, 255, 255);
            const BattleTeamFields* team = Team(side);
            if (team != nullptr) {
                // The copy has one byte more than the field, so a name that fills all of it
                // without a terminating zero still ends properly.
                char name[sizeof team->trainerName + 1] = {};
                std::memcpy(name, team->trainerName, sizeof team->trainerName);
                TextAt(x + L(0x84186BBC), y + L(0x84186BC0), 1, name);
            }
            Text_SetColor(255, 255, 255, 255);
            break;
        }
        case 1: {
            const BattleCard* card = Card(side);
            BattleHud_DrawCreatureName(x + L(0x84186BBC), y + L(0x84186BC0), card->species, card->dvs,
                                       static_cast<const char*>(handle_to_pointer(card->nameHandle)));
            break;
        }
        case 4: case 5: case 6: case 7: case 8: {
            static const int32_t kEntries[] = {0, 4, 3, 1, 2};
            const bool first = e->type <= 6;
            TextAt(x + L(first ? 0x84186C20 : 0x84186C24), y + L(0x84186C28), 0, Message(kHudTextFile, kEntries[e->type - 4]));
            break;
        }
        case 9: {
            const uint8_t* moves = ActiveMoves(side);
            const BattleTeamFields* team = Team(side);
            const int32_t k = team != nullptr ? team->activeIndex : 0;
            // Two members share a byte, four bits each, one bit per move. Member 5 uses byte 2 and
            // its high nibble, so its second move is bit 5. An active index of 12 or more reads
            // nothing and leaves all moves white.
            const uint8_t bits = k < 12 ? Card(side)->blockedMoves[(k / 2) % 6] : 0;
            for (int32_t i = 0; moves != nullptr && i < 4 && moves[i] != 0; i++) {
                if ((bits >> (i + 4 * (k & 1)) & 1) != 0) Text_SetColor(S(144), S(145), S(146), 255);
                else Text_SetColor(255, 255, 255, 255);
                TextAt(x + L(0x84186C7C, i), y + L(0x84186C84, i), 1, Move_GetName(moves[i]));
            }
            Text_SetColor(255, 255, 255, 255);
            break;
        }
        case 10: {
            const uint8_t* moves = ActiveMoves(side);
            const int32_t move = moves != nullptr && e->value < 4 ? moves[e->value] : 0;
            const char* name = Move_GetName(move);
            if (name != nullptr) Text_Layout(gBattleHudPrinter, x + L(0x84186CB8), y + L(0x84186CBC), name, 1);
            Text_SetFont(1, 0);
            Text_SetLineSpacing(L(0x84186CD0));
            const char* text = BattleHud_GetMoveText(move);
            // The dark copy, one pixel right and down, must be drawn first so that the white text
            // lies over it as a shadowed line. Type 13 does the same in two passes.
            Text_SetColor(20, 20, 20, 255);
            TextAt(x + L(0x84186CC8) + 1, y + L(0x84186CCC) + 1, 0, text);
            Text_SetColor(255, 255, 255, 255);
            TextAt(x + L(0x84186CC8), y + L(0x84186CCC), 0, text);
            Text_SetFont(2, -1);
            break;
        }
        case 11: case 12:
            EachSlot(e, [e](int32_t, const CreatureRecord* r, int32_t dx, int32_t dy) {
                BattleHud_DrawCreatureName(e->x2 + L(0x84186D18) + dx, e->y2 + L(0x84186D1C) + dy, r->species, r->dv,
                                           r->nickname);
            });
            break;
        case 13: {
            const Detail d = DetailOf(e);
            if (d.record == nullptr) break;
            char nickname[sizeof d.record->nickname + 1] = {};
            std::memcpy(nickname, d.record->nickname, sizeof d.record->nickname);
            TextAt(x + L(0x84186D98), y + L(0x84186D9C), 1, nickname);
            // Unlike the digit and icon loops, this one does not stop at move 0; a slot without a
            // name is skipped by the null test.
            for (int32_t i = 0; i < 4; i++) {
                const char* name = Move_GetName(d.moves[i]);
                if (name != nullptr) Text_Layout(gBattleHudPrinter, x + L(0x84186DA8), y + L(0x84186DAC) + 23 * i, name, 1);
            }
            Text_SetFont(1, 0);
            for (int32_t pass = 0; pass < 2; pass++) {
                const int32_t shift = pass == 0 ? 1 : 0;
                if (pass == 0) Text_SetColor(20, 20, 20, 255);
                else Text_SetColor(255, 255, 255, 255);
                BattleHud_DrawSpeciesName(x + L(0x84186DA0) + shift, y + L(0x84186DA4) + shift, d.record->species,
                                          d.record->dv, Species_GetName(d.record->species));
                TextAt(x + L(0x84186DB0) + shift, y + L(0x84186DB4) + shift, 0, Item_GetName(d.record->held_item));
            }
            Text_SetFont(2, -1);
            break;
        }
        case 14:
            TextAt(x + L(0x84186DF0), y + L(0x84186DF4), 1, Message(kHudTextFile, 7));
            for (int32_t option = 0; option < 2; option++) {
                const char* text = Message(kHudTextFile, 5 + option);
                if (text != nullptr) Text_Layout(gBattleHudPrinter, x + gBattleHudPromptX[option], y + L(0x84186DF8), text, 1);
            }
            break;
        case 15: {
            const CreatureRecord* active = gBattle.member[side & 1];
            char nickname[13] = {};
            if (active != nullptr) std::memcpy(nickname, active->nickname, 12);
            // The nickname has to be in string variable 26 before the message is formatted, since
            // the formatter takes no arguments of its own. The element's value picks the message
            // through the style table from entry 252 on.
            Msg_SetStringVar(26, nickname);
            char line[40] = {};
            Msg_FormatInto(line, sizeof line, kHudTextFile, S(252 + int32_t(e->value)));
            line[sizeof line - 1] = '\0';
            TextAt(x + L(0x84186DF0), y + L(0x84186DFC), 1, line);
            break;
        }
        case 16: {
            const BattleTurnRecord& record = gTurnRing.playing;
            const int32_t spacing = L(0x84186E18);
            Text_SetLineSpacing(spacing);
            const int32_t count = record.messageCount < 3 ? record.messageCount : 3;
            int32_t rows = 0;
            for (int32_t i = 0; i < count; i++) {
                char text[kTurnTextLength + 1] = {};
                std::memcpy(text, record.messageText[i], kTurnTextLength);
                const int32_t after = rows + Text_CountLines(text);
                // A message is drawn only if it fits whole in the three rows. After a two-line
                // message, a second one of two lines would end at row 4 and is left out; `rows`
                // still grows, so nothing later is squeezed in after it.
                if (after <= 3) TextAt(x + L(0x84186E10), y + L(0x84186E14) + rows * spacing, 0, text);
                rows = after;
            }
            break;
        }
        case 17: {
            const BattleTurnRecord& record = gTurnRing.playing;
            Text_SetLineSpacing(L(0x84186E18));
            char text[kTurnTextLength + 1] = {};
            std::memcpy(text, record.speechText, kTurnTextLength);
            TextAt(x + L(0x84186E10), y + L(0x84186E14), 0, text);
            break;
        }
        case 27: {
            const int32_t width = gBattleHudTickerWidth;
            // Moves left one pixel per draw and wraps once a full width has passed: with a width
            // of 200, x = -200 is followed by 0. The second copy one width behind stands at 0 just
            // before the wrap, so the text runs on without a jump.
            e->x = int16_t(x - 1 < -width ? 0 : x - 1);
            const char* text = Message(22, 0);
            TextAt(e->x, y, 0, text);
            TextAt(e->x + width, y, 0, text);
            break;
        }
        default: break;
    }
}

// Builds the name by joining strings, so the name itself is never parsed. Gender 0 adds no sign.
// `name` must not be null; BattleHud_DrawSpeciesName checks that before calling.
std::string SpeciesNameText(int32_t species, uint16_t dv, const char* name) {
    const char* own = Species_GetName(species);
    // Species 29 and 32 are the two Nidoran, whose names already carry the gender sign. Their own
    // name is returned as it is, while a different name goes on to get the sign.
    if ((species == 29 || species == 32) && own != nullptr && std::strcmp(name, own) == 0) return name;
    const int32_t gender = Species_GetGenderFromDv(species, dv);
    const SpeciesFormat format = SpeciesNameFormat();
    std::string text = format.before + name + format.between;
    if (gender != 0) text += char(gender == 1 ? 169 : 190);
    return text + format.after;
}

}  // namespace BattleHudContents

void BattleHud_DrawCreatureName(int32_t x, int32_t y, int32_t species, uint16_t dv, const char* name) {
    if (name == nullptr) return;
    char copy[13] = {};
    // At most 12 bytes are taken, and the zeroed thirteenth ends the string, because a stored
    // nickname may fill its field without a terminator.
    std::memcpy(copy, name, strnlen(name, 12));
    const int32_t gender = Species_GetGenderFromDv(species, dv);
    if (lang_rom_supplies_names() && gender != 0) {
        // Here the sign is part of the centred text and moves with the length of the name. In the
        // other case it is a separate character at a fixed offset of (21, 10) from the anchor,
        // whatever the length.
        Text_DrawAlignedFormat(x, y, 1, "%.12s%s", copy, gender == 1 ? "\xA1\xE9" : "\xA1\xEA");
        return;
    }
    Text_DrawAlignedFormat(x, y, 1, "%s", copy);
    if (gender != 0) Text_DrawChar(x + 21, y + 10, gender == 1 ? 169 : 190);
}

void BattleHud_DrawSpeciesName(int32_t x, int32_t y, int32_t species, uint16_t dv, const char* name) {
    if (name == nullptr) return;
    Text_DrawFormat(x, y, "%s", BattleHudContents::SpeciesNameText(species, dv, name).c_str());
}

void BattleHud_DrawPortrait(int32_t x, int32_t y, int32_t w, int32_t h) {
    const BattleTurnRecord& record = gTurnRing.playing;
    const uint8_t file = record.speechTag1, entry = record.speechTag2;
    auto* image = reinterpret_cast<SpriteImage*>(gBattleHudPicture);
    // The picture buffer is a cache keyed by file and entry, kept in bytes 0 and 4 of the pair, so
    // the ROM is read only when the record asks for another picture.
    if (file != gBattleHudPicturePair[0] || entry != gBattleHudPicturePair[4]) {
        if (Sprite_ReadFromRom(gBattleHudPicture, file, entry) == nullptr) return;
        // The picture must lie inside the buffer it was read into.
        if (8 + uint64_t(Sprite_GetPixelBytes(image)) > sizeof(gBattleHudPicture)) return;
        // Stored only after both checks have passed, so a picture that failed to load or fit is
        // not taken for loaded; the next draw tries it again.
        gBattleHudPicturePair[0] = file;
        gBattleHudPicturePair[4] = entry;
    }
    // The pixels begin after the 8-byte header, the same 8 that the size check adds.
    BattleHud_DrawImageStretched(x, y, w, h, image->width, image->height, gBattleHudPicture + 8, image->format,
                                 image->size);
}

// The reverse of ColumnMember, found by trying its three columns, so both follow the same split of
// the team. It gives 255 for a member this half does not show. `member` must not be negative: -1
// would match the first column that does not exist.
int32_t BattleHud_MemberColumn(int32_t side, int32_t sub, int32_t member) {
    for (int32_t column = 0; column < 3; column++) {
        if (ColumnMember(side, sub, column) == member) return column;
    }
    return 255;
}
