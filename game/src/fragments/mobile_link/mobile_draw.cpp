// The mobile-link widgets' draw and bounds callbacks and the loaders of the pictures they show.
#include <cstring>

#include "data/save_records.h"
#include "fragments/mobile_link/mobile_link.h"
#include "graphics/sprite.h"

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
            if (c.species != 0) {
                Picture_LoadForCreature(s->creature_pictures[6 * side + i], c.species, &c);
            }
        }
    }
}

void MobileLink_LoadTeamPictures(const MobileTeam* team, MobileLinkState* s) {
    for (int32_t i = 0; i < 6; i++) {
        if (team->members[i].species != 0) {
            Picture_LoadForCreature(s->creature_pictures[i], team->members[i].species, &team->members[i]);
        }
    }
}
