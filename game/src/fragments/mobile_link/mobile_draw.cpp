// The mobile-link widgets' draw and bounds callbacks and the loaders of the pictures they show.
// Records of the image's window are fetched through the record importer by console address.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "data/handheld_text.h"
#include "data/save_records.h"
#include "fragments/mobile_link/mobile_link.h"
#include "fragments/widget_library/mobile_import.h"
#include "game_link.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "graphics/texture.h"
#include "graphics/ui.h"
#include "graphics/window.h"
#include "kernel/assets.h"

namespace {

struct TextStyle {
    int32_t alignment, font, spacing, line;
};
constexpr TextStyle kT1{3, 8, 1, 26}, kT2{0, 8, 1, 26}, kT3{4, 8, 1, 26}, kT4{0, 4, 1, 26};
constexpr size_t kStoredNickname = 36;
constexpr size_t kNicknameCodes = 11;

int32_t Alpha(float a) {
    return std::clamp(int32_t(a * 255.0f), 0, 255);
}

bool ValidSpecies(int32_t species) {
    return species >= 1 && species <= 251;
}

// Text of a record's field of `size` bytes, ended within it.
template <size_t N>
void FieldText(char (&out)[N], const void* field, size_t size) {
    const size_t n = std::min(size, N - 1);
    std::memcpy(out, field, n);
    out[n] = 0;
}

void Styled(const TextStyle& t) {
    Text_SetFont(t.font, t.spacing);
    Text_SetLineSpacing(t.line);
}

void DrawText(int32_t x, int32_t y, const TextStyle& t, const char* text, int32_t r, int32_t g, int32_t b,
              float alpha) {
    Text_Begin();
    Styled(t);
    Text_SetColor(r, g, b, Alpha(alpha));
    Text_DrawAligned(x, y, t.alignment, text);
    Text_End();
}

void DrawTextIn(int32_t x, int32_t y, uint32_t style_address, const char* text, float alpha) {
    Text_Begin();
    int32_t alignment = 0;
    if (const WidgetTextStyle* style = mobile_import_text_style(style_address)) {
        Widget_ApplyTextStyle(style);
        alignment = int32_t(style->alignment);
    }
    Text_SetColor(255, 255, 255, Alpha(alpha));
    Text_DrawAligned(x, y, alignment, text);
    Text_End();
}

WidgetRect At(const WidgetRect* rect, int32_t dx, int32_t dy) {
    WidgetRect r = *rect;
    r.x = int16_t(r.x + dx);
    r.y = int16_t(r.y + dy);
    return r;
}

void Images(uint32_t address, const WidgetRect* rect, float alpha) {
    if (const WidgetImage* list = mobile_import_images(address)) {
        Widget_DrawImageList(list, rect, alpha, 0);
    }
}

// The colour the next digits, sprite or picture take: texel times the primitive colour (the
// combiner too, since the texts and fills before them leave one that ignores the texels).
void Tint(int32_t r, int32_t g, int32_t b, float alpha) {
    static constexpr uint8_t kTexelTimesPrimitive[8] = {1, 15, 3, 7, 1, 7, 3, 7};
    WidgetMaterial m{};
    const uint8_t c[4] = {uint8_t(r), uint8_t(g), uint8_t(b), uint8_t(Alpha(alpha))};
    std::memcpy(m.env, c, 4);
    std::memcpy(m.prim, c, 4);
    m.render_mode = 3;  // the render mode stays
    std::memcpy(m.combine[0], kTexelTimesPrimitive, 8);
    std::memcpy(m.combine[1], kTexelTimesPrimitive, 8);
    Widget_ApplyImageMaterial(&m, 1.0f);
}

// A picture in its own colours.
void Plain(float alpha) {
    Tint(255, 255, 255, alpha);
}

// A level in a colour: 1 digit below 10, 2 below 100, else 3.
void Digits(int32_t x, int32_t y, int32_t value, int32_t r, int32_t g, int32_t b, float alpha) {
    Tint(r, g, b, alpha);
    Widget_DrawDigits(x, y, value < 10 ? 1 : value < 100 ? 2 : 3, value);
}

// A trainer id: five white digits.
void Id(int32_t x, int32_t y, uint16_t id, float alpha) {
    Tint(255, 255, 255, alpha);
    Widget_DrawDigits(x, y, 5, id);
}

// The item mark of a held item: orange when active for the species, else grey.
void ItemMark(int32_t x, int32_t y, int32_t item, int32_t species, float alpha) {
    if (item == 0) {
        return;
    }
    const WidgetSpriteRef* ref = mobile_import_sprite_ref(0x8300F82C);
    SpriteImage* sprite = ref != nullptr ? Widget_GetSprite(ref) : nullptr;
    if (sprite == nullptr) {
        return;
    }
    if (MobileLink_IsItemActive(item, species)) {
        Tint(255, 170, 0, alpha);
    } else {
        Tint(130, 130, 130, alpha);
    }
    Widget_DrawSpriteScaled(x, y, Sprite_GetWidth(sprite), Sprite_GetHeight(sprite), sprite);
}

bool ShowsItems(const MobileLinkState* s, const EligibilityResult* r) {
    const RulesRecord* rules = MobileLink_ResultRules(s, r);
    return rules == nullptr || (rules->flags & (1u << 26)) != 0;
}

float Pulsed(uint8_t mask, int32_t i, float alpha) {
    return (mask >> i & 1) != 0 ? alpha * Widget_GetPulse() : alpha;
}

// Six creatures in the team-card layout: slot backgrounds, pictures, levels, item marks and
// nicknames, the blinking ones by the result's masks.
void DrawCreatures(const MobileLinkState* s, const CreatureRecord* members, const uint8_t (*pictures)[kMobileCreaturePicture],
                   const EligibilityResult* r, const WidgetRect* rect, float alpha, int32_t dx, int32_t py) {
    const bool items = r == nullptr || ShowsItems(s, r);
    for (int32_t i = 0; i < 6; i++) {
        const CreatureRecord& c = members[i];
        if (c.species == 0) {
            continue;
        }
        const int32_t col = i % 2, row = i / 2;
        const int32_t x = rect->x + dx + 82 * col, y = rect->y + py + 59 * row;
        const uint8_t species = r != nullptr ? r->species_mask : 0, level = r != nullptr ? r->level_mask : 0;
        const uint8_t item = r != nullptr ? r->item_mask : 0;
        const WidgetRect slot = At(rect, dx + 41 + 82 * col, py + 26 + 59 * row);
        Images((level >> i & 1) != 0 ? 0x8300CF20 : 0x8300CEE0, &slot, Pulsed(level, i, alpha));
        if (ValidSpecies(c.species)) {
            Plain(alpha);
            Picture_Draw(x, y, const_cast<uint8_t*>(pictures[i]), 0, 1);
        }
        const bool breach = (level >> i & 1) != 0;
        Digits(x + 50, y + 26, c.level, 255, 255, breach ? 0 : 255, Pulsed(level, i, alpha));
        if (items) {
            ItemMark(x + 60, y + 8, c.held_item, c.species, Pulsed(item, i, alpha));
        }
        char name[sizeof c.nickname + 1];
        FieldText(name, c.nickname, sizeof c.nickname);
        const bool odd = (species >> i & 1) != 0;
        DrawText(x, y + 41, kT4, name, 255, 255, odd ? 0 : 255, Pulsed(species, i, alpha));
    }
}

const MobileBattleCard* CardOfCombined(MobileLinkState* s, const uint8_t (**pictures)[kMobileTrainerPicture]) {
    const int32_t cursor = s->sel.combined_card;
    if (cursor >= 1 && cursor <= 3) {
        if (cursor - 1 < MobileList_Count(s->lists.cart_cards.header)) {
            *pictures = s->cart_card_pictures[cursor - 1];
            return &s->lists.cart_cards.entries[cursor - 1];
        }
        return nullptr;
    }
    const int32_t index = cursor + s->sel.console_scroll_shown - 4;
    if (index >= 0 && index < MobileList_Count(s->lists.console_cards.header)) {
        *pictures = s->console_card_pictures[index];
        return &s->lists.console_cards.entries[index];
    }
    return nullptr;
}

void LerpWith(Widget* w, MobileLinkState* s, WidgetRect* out, const WidgetRect* from_replacement,
              const WidgetRect* to_replacement) {
    const WidgetStyle* from = Widget_FindStyle(w, s->page.from_state);
    const WidgetStyle* to = Widget_FindStyle(w, s->page.to_state);
    const WidgetRect a = from_replacement != nullptr ? *from_replacement : from != nullptr ? from->rect : WidgetRect{};
    const WidgetRect b = to_replacement != nullptr ? *to_replacement : to != nullptr ? to->rect : WidgetRect{};
    Widget_RectLerp(out, &a, &b, s->page.eased);
}

// A state's replacement rectangle of a row widget, or null.
using RowRect = const WidgetRect* (*)(const MobileLinkState* s, int32_t state);

void RowBounds(Widget* w, MobileLinkState* s, WidgetRect* out, uint32_t array, int32_t row, RowRect replacement) {
    const bool mine = mobile_widget_index(w, array) + 1 == uint32_t(row);
    LerpWith(w, s, out, mine ? replacement(s, s->page.from_state) : nullptr,
             mine ? replacement(s, s->page.to_state) : nullptr);
}

// A card side's stored creatures: slot backgrounds from an image list, pictures from the side's
// picture slots, levels, item marks (when the card's rules show them) and nicknames. (x0, y0) is
// the first creature's place, (bx, by) its background's.
void DrawStoredSide(MobileLinkState* s, const TeamPairHalf& h, int32_t side, const WidgetRect* rect, int32_t x0,
                    int32_t y0, int32_t bx, int32_t by, uint32_t backgrounds, bool items, float alpha) {
    for (int32_t i = 0; i < 6; i++) {
        CreatureRecord c;
        Creature_FromStoredWithStats(&c, &h.creatures[i]);
        if (c.species == 0) {
            continue;
        }
        const int32_t col = i % 2, row = i / 2;
        const int32_t x = rect->x + x0 + 82 * col, y = rect->y + y0 + 59 * row;
        const WidgetRect slot = At(rect, bx + 82 * col, by + 59 * row);
        Images(backgrounds, &slot, alpha);
        if (ValidSpecies(c.species)) {
            Plain(alpha);
            Picture_Draw(x, y, s->creature_pictures[6 * side + i], 0, 1);
        }
        Digits(x + 50, y + 26, c.level, 255, 255, 255, alpha);
        if (items) {
            ItemMark(x + 60, y + 8, c.held_item, c.species, alpha);
        }
        char nick[kNicknameCodes + 2];
        Text_DecodeHandheldField(nick, reinterpret_cast<const uint8_t*>(&h.creatures[i]) + kStoredNickname,
                                 kNicknameCodes);
        DrawText(x, y + 41, kT4, nick, 255, 255, 255, alpha);
    }
}

}  // namespace

void MobileLink_LoadCardPictures(MobileLinkState* s) {
    auto load = [](const MobileCardList& list, uint8_t (*pictures)[2][kMobileTrainerPicture]) {
        for (int32_t i = 0; i < MobileList_Count(list.header) && i < 6; i++) {
            for (int32_t side = 0; side < 2; side++) {
                const TeamPairHalf& h = list.entries[i].halves[side];
                Sprite_ReadFromRom(pictures[i][side], h.value0, h.value1);
            }
        }
    };
    load(s->lists.cart_cards, s->cart_card_pictures);
    load(s->lists.console_cards, s->console_card_pictures);
}

void MobileLink_LoadCardCreaturePictures(const MobileBattleCard* card, MobileLinkState* s) {
    for (int32_t side = 0; side < 2; side++) {
        for (int32_t i = 0; i < 6; i++) {
            CreatureRecord c;
            Creature_FromStoredWithStats(&c, &card->halves[side].creatures[i]);
            if (ValidSpecies(c.species)) {
                Picture_LoadForCreature(s->creature_pictures[6 * side + i], c.species, &c);
            }
        }
    }
}

void MobileLink_LoadTeamPictures(const MobileTeam* team, MobileLinkState* s) {
    for (int32_t i = 0; i < 6; i++) {
        if (ValidSpecies(team->members[i].species)) {
            Picture_LoadForCreature(s->creature_pictures[i], team->members[i].species, &team->members[i]);
        }
    }
}

// ---- Bounds ----

void MobileLink_BoundsTeamRow(Widget* w, MobileLinkState* s, WidgetRect* out) {
    RowBounds(w, s, out, 0x8300CD00, s->sel.team_row, [](const MobileLinkState*, int32_t state) -> const WidgetRect* {
        return state >= 17 && state <= 19 ? mobile_import_rect(0x8300F8C0) : nullptr;
    });
}

void MobileLink_BoundsCardRow(Widget* w, MobileLinkState* s, WidgetRect* out) {
    RowBounds(w, s, out, 0x8300D164, s->sel.card_row, [](const MobileLinkState*, int32_t state) -> const WidgetRect* {
        return state == 11 || state == 12 ? mobile_import_rect(0x8300F8C8)
               : state == 13              ? mobile_import_rect(0x8300F8D0)
                                          : nullptr;
    });
}

void MobileLink_BoundsCardList(Widget* w, MobileLinkState* s, WidgetRect* out) {
    const WidgetRect* r = s->sel.card_source == 1 ? mobile_import_rect(0x8300F918) : nullptr;
    LerpWith(w, s, out, s->page.from_state == 10 ? r : nullptr, s->page.to_state == 10 ? r : nullptr);
}

void MobileLink_BoundsRulesError(Widget*, MobileLinkState* s, WidgetRect* out) {
    static const uint32_t kByCode[8] = {0x8300F928, 0x8300F930, 0x8300F938, 0x8300F940,
                                        0x8300F940, 0x8300F948, 0x8300F940, 0x8300F940};
    auto of = [&](int32_t state) {
        const int32_t code = s->result_a.code;
        const WidgetRect* r = mobile_import_rect(state == 13 && code >= 1 && code <= 7 ? kByCode[code] : kByCode[0]);
        return r != nullptr ? *r : WidgetRect{};
    };
    const WidgetRect a = of(s->page.from_state), b = of(s->page.to_state);
    Widget_RectLerp(out, &a, &b, s->page.eased);
}

// ---- Draw callbacks ----

void MobileLink_DrawBackground(Widget*, MobileLinkState*, const WidgetRect*) {
    if (const WidgetSpriteRef* ref = mobile_import_sprite_ref(0x8300F84C)) {
        Widget_FillTiled(ref, 110, 140, 210);
    }
}

void MobileLink_DrawHeader(Widget* w, MobileLinkState* s, const WidgetRect* rect) {
    const float alpha = Widget_GetBlendFactor(w, &s->page);
    const WidgetLabel* source = mobile_import_labels(0x8300BEBC);
    if (source == nullptr) {
        return;
    }
    WidgetLabel label = source[0];
    int32_t state = s->page.displayed_state;
    if (state == 6) {
        state = s->sel.top != 1 ? 3 : 2;
    }
    if (state == 3 || (state >= 16 && state <= 19)) {
        label.entry = int16_t(s->sel.team_source == 1 ? 28 : 29);
    } else if (state == 2 || (state >= 10 && state <= 13)) {
        label.entry = int16_t(s->sel.card_source == 1 ? 23 : 24);
    } else if (state == 9) {
        label.entry = 60;
    } else if (state >= 20 && state <= 27) {
        label.entry = 30;
    } else if (state >= 28 && state <= 34) {
        label.entry = 31;
    } else if (state >= 35 && state <= 42) {
        label.entry = 32;
    }
    Images(0x8300BE3C, rect, 1.0f);
    Images(0x8300BE5C, rect, 1.0f);
    Images(0x8300BE7C, rect, 1.0f);
    Images(0x8300BE9C, rect, 1.0f);
    Widget_DrawLabelText(&label, rect, alpha, 0);
}

void MobileLink_DrawTopMenuText(Widget* w, MobileLinkState* s, const WidgetRect* rect) {
    Widget_DrawAll(w, &s->page, rect);
    const int32_t cursor = s->sel.top;
    const WidgetLabel* labels = mobile_import_labels(0x8300D908);
    if (labels != nullptr && cursor >= 1 && cursor <= 4) {
        Widget_DrawLabelText(&labels[cursor - 1], rect, Widget_GetBlendFactor(w, &s->page), 0);
    }
}

void MobileLink_DrawTopMenuNote(Widget* w, MobileLinkState* s, const WidgetRect* rect) {
    Widget_DrawAll(w, &s->page, rect);
    const int32_t cursor = s->sel.top;
    const WidgetLabel* labels = mobile_import_labels(0x8300DBE4);
    if (labels != nullptr && cursor >= 1 && cursor <= 4) {
        Widget_DrawLabelText(&labels[cursor - 1], rect, s->page.blend, 0);
    }
}

void MobileLink_DrawNotice(Widget* w, MobileLinkState* s, const WidgetRect* rect) {
    Widget_DrawLabel(w, &s->page, rect);
    char text[sizeof gMobileLinkNotice + 1];
    if (s->sel.slot > 3) {
        FieldText(text, gMobileLinkNotice, sizeof gMobileLinkNotice);
    } else {
        text[0] = 0;
    }
    DrawText(rect->x + 17, rect->y + 11, {0, 8, 1, 26}, text, 255, 255, 255, Widget_GetBlendFactor(w, &s->page));
}

void MobileLink_DrawGuidePages(Widget* w, MobileLinkState* s, const WidgetRect* rect) {
    Widget_DrawLabel(w, &s->page, rect);
    auto* tree = static_cast<UiNode*>(s->guide_tree);
    const float page = float(s->guide_shown) + float(s->guide_target - s->guide_shown) * s->scroll_fraction;
    if (tree != nullptr) {
        tree->y = int16_t(114.0f - 311.0f * page);
        if (s->page.from_state == s->page.to_state) {
            Ui_DrawTree(tree);
            Widget_ApplyClipRect();
        }
    }
    const float alpha = Widget_GetBlendFactor(w, &s->page);
    const int32_t n = s->sel.guide < 7 ? uint16_t(gMobileLinkGuides[2 * s->sel.guide + 1]) : 0;
    if (s->guide_target > 0) {
        Images(0x8300EA14, rect, alpha);
    }
    if (s->guide_target < n - 1) {
        Images(0x8300EA34, rect, alpha);
    } else if (s->guide_shown == s->guide_target) {
        Images(0x8300EA54, rect, alpha);
    }
}

void MobileLink_DrawCardListRows(const MobileCardList* list, float first, int32_t x, int32_t y) {
    const int32_t count = MobileList_Count(list->header);
    for (int32_t i = int32_t(first), drawn = 0; i < count && drawn < 4; i++, drawn++) {
        const MobileBattleCard& c = list->entries[i];
        const int32_t row = y + int32_t(71.0f * (float(i) - first));
        char title[kMobileCardTitleSize + 1], a[sizeof c.halves[0].second_name + 1], b[sizeof a];
        FieldText(title, reinterpret_cast<const uint8_t*>(&c) + kMobileCardTitle, kMobileCardTitleSize);
        FieldText(a, c.halves[0].second_name, sizeof c.halves[0].second_name);
        FieldText(b, c.halves[1].second_name, sizeof c.halves[1].second_name);
        DrawTextIn(x + 126, row + 50, 0x8300F86C, title, 1.0f);
        DrawTextIn(x + 19, row + 72, 0x8300F874, a, 1.0f);
        DrawTextIn(x + 233, row + 72, 0x8300F87C, b, 1.0f);
        if (const WidgetLabel* vs = mobile_import_labels(0x8300F88C)) {
            const char* text = Msg_Get(vs->file, vs->entry);
            DrawTextIn(x + 126, row + 80, 0x8300F884, text != nullptr ? text : "", 1.0f);
        }
    }
}

void MobileLink_DrawCartridgeCards(Widget* w, MobileLinkState* s, const WidgetRect* rect) {
    Widget_DrawLabel(w, &s->page, rect);
    const float alpha = Widget_GetBlendFactor(w, &s->page);
    Widget_DrawEtchedLine(rect->x + 13, rect->y + 37, 226, alpha);
    MobileLink_DrawCardListRows(&s->lists.cart_cards, 0.0f, rect->x, rect->y);
    const int32_t state = s->page.displayed_state;
    const WidgetRect* cursor = mobile_import_rect(0x8300C3EC);
    if (s->sel.manage_action == 1 && (state == 25 || state == 26) && s->sel.cart_card_row >= 1) {
        if (const WidgetSelection* sel = mobile_import_selection(0x8300C29C)) {
            if (s->sel.cart_card_row <= sel->count) {
                cursor = &sel->items[s->sel.cart_card_row - 1].rect;
            }
        }
    }
    if (cursor != nullptr && alpha > 0.99f && cursor->height > 0) {
        Window_DrawCornerMarks(rect->x + cursor->x, rect->y + cursor->y, cursor->width, cursor->height, 150, 150, 90, 0);
    }
    Widget_DrawShape(w, &s->page, rect);
}

void MobileLink_DrawConsoleCards(Widget* w, MobileLinkState* s, const WidgetRect* rect) {
    Widget_DrawLabel(w, &s->page, rect);
    const float alpha = Widget_GetBlendFactor(w, &s->page);
    const MobileCardList& list = s->lists.console_cards;
    Widget_DrawEtchedLine(rect->x + 13, rect->y + 37, 226, alpha);
    Digits(rect->x + 211, rect->y + 17, MobileList_Count(list.header), 255, 255, 255, alpha);
    Widget_DrawDigitSymbol(rect->x + 220, rect->y + 17);
    Digits(rect->x + 229, rect->y + 17, MobileList_Count(list.header) > 0 ? MobileList_Capacity(list.header) : 6, 255,
           255, 255, alpha);
    if (const WidgetRect* clip = mobile_import_rect(0x8300C3F4)) {
        const WidgetRect moved = At(clip, rect->x, rect->y);
        Widget_SetClipRect(&moved);
    }
    const float first = float(s->sel.console_scroll_shown) +
                        float(s->sel.console_scroll_target - s->sel.console_scroll_shown) * s->scroll_fraction;
    MobileLink_DrawCardListRows(&list, first, rect->x, rect->y);
    const int32_t state = s->page.displayed_state;
    int32_t row = s->sel.pending_pick;
    if (row == 0 && state == 26 && (s->sel.manage_action == 4 || s->list_full != 0)) {
        row = s->sel.console_card_row + s->sel.console_scroll_shown;
    }
    const WidgetSelection* sel = mobile_import_selection(0x8300C29C);
    if (alpha > 0.99f && row > 0 && sel != nullptr && sel->count > 0) {
        const WidgetRect& r = sel->items[0].rect;
        Window_DrawCornerMarks(rect->x + r.x, rect->y + r.y + 71 * (row - 1 - s->sel.console_scroll_shown), r.width,
                               r.height, 150, 150, 90, 0);
    }
    Widget_ApplyClipRect();
    Widget_DrawShape(w, &s->page, rect);
    if (s->sel.console_scroll_shown > 0) {
        Images(0x8300C3FC, rect, alpha);
    }
    if (s->sel.console_scroll_shown < 3) {
        Images(0x8300C41C, rect, alpha);
    }
}

void MobileLink_DrawConsoleArrows(Widget* w, MobileLinkState* s, const WidgetRect* rect) {
    if (s->sel.card_source != 2) {
        return;
    }
    const float alpha = Widget_GetBlendFactor(w, &s->page);
    if (s->sel.console_scroll_shown > 0) {
        Images(0x8300F118, rect, alpha);
    }
    if (s->sel.console_scroll_shown <= 1) {
        Images(0x8300F138, rect, alpha);
    }
}

void MobileLink_DrawCardListCount(Widget* w, MobileLinkState* s, const WidgetRect* rect) {
    Widget_DrawAll(w, &s->page, rect);
    const MobileCardList* list = MobileLink_CardListOf(s, s->sel.card_source);
    const int32_t capacity = MobileList_Capacity(list->header);
    if (capacity <= 3) {
        return;
    }
    const float alpha = Widget_GetBlendFactor(w, &s->page);
    Digits(467, 109, MobileList_Count(list->header), 255, 255, 255, alpha);
    Widget_DrawDigitSymbol(476, 109);
    Digits(485, 109, capacity, 255, 255, 255, alpha);
    if (s->sel.card_scroll_shown > 0) {
        Images(0x8300F360, rect, alpha);
    }
    if (s->sel.card_scroll_shown < capacity - 3) {
        Images(0x8300F380, rect, alpha);
    }
}

void MobileLink_DrawCardPanel(MobileLinkState* s, const MobileBattleCard* card,
                              const uint8_t (*pictures)[kMobileTrainerPicture], const WidgetRect* rect, float alpha,
                              int32_t full) {
    char title[kMobileCardTitleSize + 1], name[sizeof card->halves[0].second_name + 1];
    FieldText(title, reinterpret_cast<const uint8_t*>(card) + kMobileCardTitle, kMobileCardTitleSize);
    Images(0x8300BC40, rect, alpha);
    DrawText(rect->x + 213, rect->y + 11, kT1, title, 255, 255, 255, alpha);
    for (int32_t side = 0; side < 2; side++) {
        FieldText(name, card->halves[side].second_name, sizeof card->halves[side].second_name);
        DrawText(rect->x + (side == 0 ? 73 : 352), rect->y + 35, side == 0 ? kT2 : kT3, name, 255, 255, 255, alpha);
        auto* picture = reinterpret_cast<SpriteImage*>(const_cast<uint8_t*>(pictures[side]));
        Plain(alpha);
        Widget_DrawSpriteScaled(rect->x + (side == 0 ? 11 : 359), rect->y + 25, 56, 56, picture);
    }
    if (full == 0) {
        return;
    }
    const WidgetRect left = At(rect, 106, 88), right = At(rect, 352, 88);
    Images(0x8300BCC0, &left, alpha);
    Images(0x8300BCC0, &right, alpha);
    const bool items = (card->rules.flags & (1u << 26)) != 0;
    for (int32_t side = 0; side < 2; side++) {
        const TeamPairHalf& h = card->halves[side];
        const int32_t dx = 246 * side;
        Id(rect->x + 125 + dx, rect->y + 88, h.entry_word, alpha);
        char trainer[kNicknameCodes + 2];
        Text_DecodeHandheldField(trainer, h.name, kNicknameCodes);
        DrawText(rect->x + 11 + dx, rect->y + 87, kT4, trainer, 255, 255, 255, alpha);
        DrawStoredSide(s, h, side, rect, 11 + dx, 109, 11 + dx, 109, 0x8300BC80, items, alpha);
    }
    Images(0x8300BC40, rect, alpha);
}

void MobileLink_DrawCardRows(Widget* w, MobileLinkState* s, const WidgetRect* rect) {
    const MobileCardList* list = MobileLink_CardListOf(s, s->sel.card_source);
    const int32_t g = int32_t(mobile_widget_index(w, 0x8300D164));
    const float p = float(s->sel.card_scroll_shown) +
                    float(s->sel.card_scroll_target - s->sel.card_scroll_shown) * s->scroll_fraction;
    const int32_t from = s->page.from_state, to = s->page.to_state;
    const float alpha = (from == 11 || from == 12) && (to == 11 || to == 12) ? 1.0f : Widget_GetBlendFactor(w, &s->page);
    const int32_t state = s->page.displayed_state;
    const int32_t base = int32_t(p) + g;
    for (int32_t t = base; t < base + (state < 11 ? 2 : 1); t++) {
        if (t < 0 || t >= MobileList_Count(list->header)) {
            continue;
        }
        const WidgetRect moved = At(rect, 0, int32_t(100.0f * (float(t - g) - p)));
        const auto* pictures = s->sel.card_source == 1 ? s->cart_card_pictures[t] : s->console_card_pictures[t];
        MobileLink_DrawCardPanel(s, &list->entries[t], pictures, &moved, alpha, state >= 11 ? 1 : 0);
    }
}

void MobileLink_DrawTeamCard(MobileLinkState* s, const MobileTeam* team, const WidgetRect* rect, float alpha) {
    if (team->members[0].species == 0) {
        return;
    }
    char name[sizeof team->name + 1];
    FieldText(name, team->name, sizeof team->name);
    Images(0x8300CEC0, rect, alpha);
    DrawTextIn(rect->x + 121, rect->y + 23, 0x8300F8A0, name, alpha);
    Id(rect->x + 109, rect->y + 51, team->trainer_id, alpha);
    Plain(alpha);
    Widget_DrawSpriteScaled(rect->x + 11, rect->y + 15, 56, 56, reinterpret_cast<SpriteImage*>(s->second_picture));
    Images(0x8300BC40, rect, alpha);
    DrawCreatures(s, team->members, s->creature_pictures, &s->result_b, rect, alpha, 11, 83);
}

void MobileLink_DrawOwnParty(Widget* w, MobileLinkState* s, const WidgetRect* rect) {
    Widget_DrawLabel(w, &s->page, rect);
    if (s->party[0].species == 0) {
        return;
    }
    const float alpha = Widget_GetBlendFactor(w, &s->page);
    const WidgetRect box = At(rect, 90, 51);
    Images(0x8300BCC0, &box, alpha);
    Plain(alpha);
    Widget_DrawSpriteScaled(rect->x + 11, rect->y + 15, 56, 56, reinterpret_cast<SpriteImage*>(s->player_picture));
    Id(rect->x + 109, rect->y + 51, s->trainer_id, alpha);
    char name[sizeof s->trainer_name + 1];
    FieldText(name, s->trainer_name, sizeof s->trainer_name);
    DrawText(rect->x + 121, rect->y + 23, kT1, name, 255, 255, 255, alpha);
    DrawCreatures(s, s->party, s->party_pictures, &s->result_a, rect, alpha, 11, 83);
}

void MobileLink_DrawCardSide(Widget* w, MobileLinkState* s, const WidgetRect* rect) {
    Widget_DrawLabel(w, &s->page, rect);
    const MobileBattleCard* card = MobileLink_CardUnderCursor(s);
    if (card == nullptr) {
        return;
    }
    const int32_t side = s->sel.card_side == 2 ? 1 : 0;
    const int32_t index = s->sel.card_row + s->sel.card_scroll_shown - 1;
    const float alpha = Widget_GetBlendFactor(w, &s->page);
    const TeamPairHalf& h = card->halves[side];
    const WidgetRect box = At(rect, 90, 51);
    Images(0x8300BCC0, &box, alpha);
    const auto* pictures = s->sel.card_source == 1 ? s->cart_card_pictures[index] : s->console_card_pictures[index];
    Plain(alpha);
    Widget_DrawSpriteScaled(rect->x + 11, rect->y + 15, 56, 56,
                            reinterpret_cast<SpriteImage*>(const_cast<uint8_t*>(pictures[side])));
    Id(rect->x + 109, rect->y + 51, h.entry_word, alpha);
    char trainer[kNicknameCodes + 2];
    Text_DecodeHandheldField(trainer, h.name, kNicknameCodes);
    DrawText(rect->x + 121, rect->y + 23, kT1, trainer, 255, 255, 255, alpha);
    const bool items = (card->rules.flags & (1u << 26)) != 0;
    DrawStoredSide(s, h, side, rect, 11, 83, 52, 109, 0x8300CEE0, items, alpha);
}

void MobileLink_DrawViewCard(Widget* w, MobileLinkState* s, const WidgetRect* rect) {
    Widget_DrawLabel(w, &s->page, rect);
    const uint8_t (*pictures)[kMobileTrainerPicture] = nullptr;
    if (const MobileBattleCard* card = CardOfCombined(s, &pictures)) {
        MobileLink_DrawCardPanel(s, card, pictures, rect, Widget_GetBlendFactor(w, &s->page), 1);
    }
}

void MobileLink_DrawViewTeam(Widget* w, MobileLinkState* s, const WidgetRect* rect) {
    Widget_DrawLabel(w, &s->page, rect);
    const int32_t cursor = s->sel.combined_team;
    const MobileTeamList& list = cursor == 1 ? s->lists.cart_team : s->lists.console_teams;
    const int32_t index = cursor == 1 ? 0 : cursor - 2;
    if (index >= 0 && index < MobileList_Count(list.header)) {
        MobileLink_DrawTeamCard(s, &list.entries[index], rect, Widget_GetBlendFactor(w, &s->page));
    }
}

void MobileLink_DrawTeamRow(Widget* w, MobileLinkState* s, const WidgetRect* rect) {
    Widget_DrawLabel(w, &s->page, rect);
    const int32_t c = int32_t(mobile_widget_index(w, 0x8300CD00));
    const MobileTeamList* list = MobileLink_TeamListOf(s, s->sel.team_source);
    if (c < 0 || c >= MobileList_Count(list->header)) {
        return;
    }
    const MobileTeam& team = list->entries[c];
    const float alpha = Widget_GetBlendFactor(w, &s->page);
    if (s->page.displayed_state > 16) {
        MobileLink_DrawTeamCard(s, &team, rect, alpha);
        return;
    }
    char name[sizeof team.name + 1];
    FieldText(name, team.name, sizeof team.name);
    DrawTextIn(rect->x + 121, rect->y + 13, 0x8300F8B0, name, alpha);
    Images(0x8300CEA0, rect, alpha);
    Id(rect->x + 104, rect->y + 37, team.trainer_id, alpha);
    Plain(alpha);
    Widget_DrawSpriteScaled(rect->x + 11, rect->y + 9, 44, 44, reinterpret_cast<SpriteImage*>(s->second_picture));
}

void MobileLink_DrawRulesError(Widget* w, MobileLinkState* s, const WidgetRect* rect) {
    const WidgetLabel* source = mobile_import_labels(0x8300EE88);
    const int32_t code = s->result_a.code;
    if (source == nullptr || code == 0) {
        return;
    }
    WidgetLabel label = source[0];
    label.entry = int16_t(code == 1 ? 79 : code == 2 ? 80 : code == 5 ? 81 : 78);
    if (code == 5) {
        Widget_DrawLabel(w, &s->page, rect);
    }
    Widget_DrawLabelText(&label, rect, Widget_GetBlendFactor(w, &s->page), 0);
}

// A rule set's shown name: message n of file 15 when its byte 62 names one the file has, else its own.
static void RulesName(const RulesRecord& r, char (&out)[21]) {
    const int16_t entry = int16_t(r.extra[0] | r.extra[1] << 8);
    const char* text = entry >= 0 ? Msg_Get(15, entry) : nullptr;
    if (text != nullptr) {
        std::snprintf(out, sizeof out, "%s", text);
    } else {
        FieldText(out, r.name, sizeof r.name);
    }
}

void MobileLink_DrawRulesChoice(Widget* w, MobileLinkState* s, const WidgetRect* rect) {
    Widget_DrawLabel(w, &s->page, rect);
    Widget_ApplyClipRect();
    const float alpha = Widget_GetBlendFactor(w, &s->page);
    Text_Begin();
    Text_SetFont(4, 1);
    const int32_t console = MobileList_Count(s->lists.console_rules.header);
    for (int32_t choice = 1; choice <= 4 + console && choice <= 12; choice++) {
        const RulesRecord* r = MobileLink_RulesOfChoice(s, choice);
        char name[21];
        RulesName(*r, name);
        if (choice == s->sel.rules_choice) {
            Text_SetColor(255, 255, 0, Alpha(alpha));
        } else if (s->eligible[choice - 1] == 0) {
            Text_SetColor(150, 150, 150, Alpha(alpha));
        } else {
            Text_SetColor(255, 255, 255, Alpha(alpha));
        }
        const int32_t y = choice <= 4 ? 10 + 21 * (choice - 1) : 94 + 21 * (choice - 5);
        Text_DrawAligned(rect->x + 13, rect->y + y, 0, name);
    }
    Text_End();
    for (int32_t k = 0; k <= 10; k++) {
        Gfx_DrawPrimRectAlpha(rect->x + 12, rect->y + 28 + 21 * k, 136, 1, 100, 100, 100, Alpha(alpha));
    }
    Widget_DrawShape(w, &s->page, rect);
}

void MobileLink_DrawRulesList(const MobileRulesList* list, int32_t x, int32_t y, float alpha) {
    Widget_DrawEtchedLine(x + 13, y + 37, 188, alpha);
    Text_Begin();
    Text_SetFont(8, 1);
    Text_SetColor(255, 255, 255, Alpha(alpha));
    for (int32_t i = 0; i < MobileList_Count(list->header); i++) {
        char name[21];
        RulesName(list->entries[i], name);
        Text_DrawAligned(x + 23, y + 45 + 26 * i, 0, name);
    }
    Text_End();
    for (int32_t i = 0; i < MobileList_Capacity(list->header) - 1; i++) {
        Gfx_DrawPrimRectAlpha(x + 23, y + 67 + 26 * i, 172, 1, 70, 120, 70, Alpha(alpha));
    }
}

namespace {

// The cursor of a list box as corner marks: the box's own rectangle, or an item of a selection.
void BoxCursor(const WidgetRect* rect, float alpha, uint32_t own, uint32_t items, int32_t item) {
    const WidgetRect* r = mobile_import_rect(own);
    if (item >= 1) {
        const WidgetSelection* sel = mobile_import_selection(items);
        if (sel != nullptr && item <= sel->count) {
            r = &sel->items[item - 1].rect;
        }
    }
    if (r != nullptr && alpha > 0.99f && r->height > 0) {
        Window_DrawCornerMarks(rect->x + r->x, rect->y + r->y, r->width, r->height, 150, 150, 90, 0);
    }
}

}  // namespace

void MobileLink_DrawCartridgeRules(Widget* w, MobileLinkState* s, const WidgetRect* rect) {
    Widget_DrawLabel(w, &s->page, rect);
    const float alpha = Widget_GetBlendFactor(w, &s->page);
    MobileLink_DrawRulesList(&s->lists.cart_rules, rect->x, rect->y, alpha);
    const int32_t state = s->page.displayed_state;
    const bool picked = s->sel.manage_action == 1 && (state == 40 || state == 41);
    BoxCursor(rect, alpha, 0x8300C0F4, 0x8300C01C, picked ? s->sel.cart_rules_row : 0);
    Widget_DrawShape(w, &s->page, rect);
}

void MobileLink_DrawConsoleRules(Widget* w, MobileLinkState* s, const WidgetRect* rect) {
    Widget_DrawLabel(w, &s->page, rect);
    const float alpha = Widget_GetBlendFactor(w, &s->page);
    MobileLink_DrawRulesList(&s->lists.console_rules, rect->x, rect->y, alpha);
    int32_t item = s->sel.pending_pick;
    if (item == 0 && s->page.displayed_state == 41 && (s->sel.manage_action == 4 || s->list_full != 0)) {
        item = s->sel.console_rules_row;
    }
    BoxCursor(rect, alpha, 0x8300C0FC, 0x8300C01C, item);
    Widget_DrawShape(w, &s->page, rect);
}

void MobileLink_DrawCartridgeTeam(Widget* w, MobileLinkState* s, const WidgetRect* rect) {
    Widget_DrawAll(w, &s->page, rect);
    const float alpha = Widget_GetBlendFactor(w, &s->page);
    Widget_DrawEtchedLine(rect->x + 13, rect->y + 37, 226, alpha);
    if (MobileList_Count(s->lists.cart_team.header) == 0) {
        return;
    }
    const MobileTeam& team = s->lists.cart_team.entries[0];
    char name[sizeof team.name + 1];
    FieldText(name, team.name, sizeof team.name);
    DrawTextIn(rect->x + 126, rect->y + 50, 0x8300F890, name, alpha);
    const WidgetRect box = At(rect, 95, 76);
    Images(0x8300C43C, &box, alpha);
    Id(rect->x + 114, rect->y + 76, team.trainer_id, alpha);
}

void MobileLink_DrawConsoleTeams(Widget* w, MobileLinkState* s, const WidgetRect* rect) {
    Widget_DrawLabel(w, &s->page, rect);
    Widget_ApplyClipRect();
    const float alpha = Widget_GetBlendFactor(w, &s->page);
    Widget_DrawEtchedLine(rect->x + 13, rect->y + 37, 226, alpha);
    const MobileTeamList& list = s->lists.console_teams;
    if (MobileList_Count(list.header) == 0) {
        return;
    }
    for (int32_t i = 0; i < MobileList_Count(list.header); i++) {
        const int32_t c = i % 2, r = i / 2;
        char name[sizeof list.entries[i].name + 1];
        FieldText(name, list.entries[i].name, sizeof list.entries[i].name);
        DrawTextIn(rect->x + 65 + 122 * c, rect->y + 50 + 53 * r, 0x8300F898, name, alpha);
        const WidgetRect box = At(rect, 34 + 122 * c, 76 + 53 * r);
        Images(0x8300C43C, &box, alpha);
        Id(rect->x + 53 + 122 * c, rect->y + 76 + 53 * r, list.entries[i].trainer_id, alpha);
    }
    int32_t item = s->sel.pending_pick;
    if (item == 0 && s->page.displayed_state == 33 && (s->sel.manage_action == 4 || s->list_full != 0)) {
        item = s->sel.console_team_row;
    }
    BoxCursor(rect, alpha, 0x8300C45C, 0x8300C314, item);
    Widget_DrawShape(w, &s->page, rect);
}

void MobileLink_DrawManageHelp(Widget* w, MobileLinkState* s, const WidgetRect* rect) {
    const int32_t kind = s->sel.manage_kind, action = s->sel.manage_action;
    const WidgetLabel* source = mobile_import_labels(0x8300D4CC);
    if (source == nullptr || kind < 1 || kind > 3 || action < 1 || action > 4) {
        return;
    }
    const int32_t state = s->page.displayed_state;
    const bool message = state == 21 || state == 29 || state == 36;
    const bool confirm = state == 26 || state == 33 || state == 41;
    const bool picker = state == 25 || state == 32 || state == 40;
    const int16_t* table = message ? gMobileLinkHelpMessage : confirm ? gMobileLinkHelpConfirm : gMobileLinkHelp;
    WidgetLabel label = source[0];
    label.file = table[8 * (kind - 1) + 2 * (action - 1)];
    label.entry = table[8 * (kind - 1) + 2 * (action - 1) + 1];
    const bool cart_empty = kind == 1   ? MobileList_Count(s->lists.cart_cards.header) == 0
                            : kind == 2 ? MobileList_Count(s->lists.cart_team.header) == 0
                                        : MobileList_Count(s->lists.cart_rules.header) == 0;
    if (message && action == 1 && cart_empty) {
        label.entry = 51;
    } else if (picker && action == 1) {
        label.entry = 82;
    } else if (confirm && action == 1 && s->list_full != 0) {
        label.entry = 83;
    }
    label.pulse = message || confirm || (picker && action == 1) ? 1 : 0;
    Widget_DrawLabelText(&label, rect, Widget_GetBlendFactor(w, &s->page), 0);
}

void MobileLink_DrawManageMenu(Widget* w, MobileLinkState* s, const WidgetRect* rect) {
    MobileLink_DrawManageHelp(w, s, rect);
    if (const WidgetSelection* sel = mobile_import_selection(0x8300D4B4)) {
        Widget_SelDraw(sel, rect, &s->page, Widget_GetBlendFactor(w, &s->page), true);
    }
}
