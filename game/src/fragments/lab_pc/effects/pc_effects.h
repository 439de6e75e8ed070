// The exchange effects of the PC screens: a short cross-fade of two items, creatures, boxes or
// letters of the two-list screens. The things involved fade out, the data changes on the frame on
// which exactly half of the effect is left, and they fade in again. The timing is the lab
// library's exchange effect, which owns the subject record once started. Also the steps every PC
// effect shares (the fade, the highlight, the subject); the creature list's own effects are the
// list's (list/pc_list_effects.h). Game main thread only.
//
// The two-list screens' effects: two items reordered, exchanged or a quantity moved across; two
// creatures exchanged, one crossing sides or fading out; two boxes exchanging their contents (each
// creature's box link follows it) or their places, or taking new labels (cut to the name table's
// width), the creatures of both boxes getting friendship 70 in kinds 10 and 12; and the mail
// screen's letters, whose finish is the mail screen's. The subjects' links are host pointers; the
// lab library's subject check reads them pointer-wide.
#pragma once

#include <cstdint>

#include "data/handheld.h"
#include "fragments/lab_library/lab_library.h"
#include "fragments/lab_pc/model/pc_records.h"

// Rows of the two-list screens are 27 pixels apart from y 128 (their bars from 125); a row of 255
// is off screen and draws nothing. Sides: 0 the left list, 1 the right.
constexpr uint8_t kPcFxOffScreen = 255;

// Kinds 3 and 4: two item entries (item id, quantity) exchanged; kind 3 within one side.
struct PcFxItemPair {
    uint8_t* a;
    uint8_t* b;
    uint8_t rowA, rowB, side;
};
// Kind 5: quantity moved from the giving side to the other; the entry's quantity byte follows
// the giving side.
struct PcFxItemTransfer {
    uint8_t* entry;
    uint8_t rowLeft, rowRight, giver, quantityLeft, quantityRight;
};
// Kinds 6 and 7: two creatures exchange their places (kind 6 within one side).
struct PcFxCreaturePair {
    PcListEntry* a;
    PcListEntry* b;
    uint8_t rowA, rowB, side;
};
// Kind 8: a creature crossing to the other side; kind 9: a creature fading out.
struct PcFxCreatureCross {
    PcListEntry* entry;
    uint8_t rowLeft, rowRight, side;
};
struct PcFxCreatureRemoval {
    PcListEntry* entry;
    uint8_t row, side;
};
// Kinds 10-13: two boxes (10 their contents exchanged, 11 and 12 their places, 13 box A renamed);
// with the label flag set the boxes take labels A and B at the middle.
struct PcFxBoxPair {
    PcSourceBox* a;
    PcSourceBox* b;
    uint8_t rowA, rowB, sideA, sideB;
    uint32_t labelFlag;
    char labelA[32];
    char labelB[32];
};
// Kinds 15-19: letters of the mail screen (15 moved, 16 reordered, 17 exchanged, 18 leaving,
// 19 a creature's letter arriving).
struct PcFxMailPair {
    MailRecord* a;
    MailRecord* b;
    uint8_t rowA, rowB, sideA, sideB;
};

// The running effect's half frame count and fade (255 down to -255).
void PcFx_GetFade(int16_t* half, int16_t* fade);
void PcFx_SetHighlightColor();
void PcFx_SetFadeAlpha(uint8_t alpha);
// The alpha the moving things are drawn with: the fade while more than half is left, then its
// negation; whether this is the frame on which exactly half is left.
uint8_t PcFx_MovingAlpha();
bool PcFx_AtMiddle();
// A highlight bar in the colour PcFx_SetHighlightColor chose.
void PcFx_DrawBar(int32_t x, int32_t y, int32_t w, int32_t h);
// An effect's subject, zeroed, from the scratch heap; null, the screen's focus given back, when
// there is no room.
void* PcFx_AllocSubject(uint32_t size);
template <typename Subject>
Subject* PcFx_NewSubject() {
    return static_cast<Subject*>(PcFx_AllocSubject(sizeof(Subject)));
}

// The two-list screens' effects. Each starter takes its subject's values, allocates the subject
// from the scratch heap and starts the effect: false, nothing started and the screen's focus given
// back, when there is no room. Kinds 4-13 end with the screen's own finish.
bool PcFx_StartItemReorder(uint8_t* a, uint8_t* b, uint8_t rowA, uint8_t rowB, uint8_t side);
void PcFx_ItemReorderDone();
bool PcFx_StartItemExchange(uint8_t* a, uint8_t* b, uint8_t rowA, uint8_t rowB, LabCallback finish);
bool PcFx_StartItemTransfer(uint8_t* entry, uint8_t rowLeft, uint8_t rowRight, uint8_t giver, uint8_t quantityLeft,
                            uint8_t quantityRight, LabCallback finish);
bool PcFx_StartCreatureReorder(PcListEntry* a, PcListEntry* b, uint8_t rowA, uint8_t rowB, uint8_t side,
                               LabCallback finish);
bool PcFx_StartCreatureExchange(PcListEntry* a, PcListEntry* b, uint8_t rowA, uint8_t rowB, LabCallback finish);
bool PcFx_StartCreatureCross(PcListEntry* entry, uint8_t rowLeft, uint8_t rowRight, uint8_t side, LabCallback finish);
bool PcFx_StartCreatureRemoval(PcListEntry* entry, uint8_t row, uint8_t side, LabCallback finish);
// Kinds 10-13; the labels are copied when the flag is set.
bool PcFx_StartBoxEffect(uint32_t kind, PcSourceBox* a, PcSourceBox* b, uint8_t rowA, uint8_t rowB, uint8_t sideA,
                         uint8_t sideB, uint32_t labelFlag, const char* labelA, const char* labelB, LabCallback finish);
// Friendship 70 for every creature of the box that is not an egg.
void PcFx_ResetBoxFriendship(PcSourceBox* box);
// The box-name table's entry of a box (its capacity in *size), null for the party.
char* PcFx_BoxLabel(const PcSourceBox* box, size_t* size);
// Kinds 15-19 with a subject the mail screen built, ending with the mail screen's finish.
bool PcFx_StartMailEffect(uint32_t kind, const PcFxMailPair& subject, LabCallback finish);
