/*
 * Converts creatures and mail between fixed byte offsets in the handheld layouts and the game's
 * own records, then repairs what came from a cartridge. Each party conversion first runs the box
 * conversion on the same buffer, since a party entry begins with the box layout, and then handles
 * the bytes that follow. Reading does little checking of its own: an invalid species becomes 252
 * and is replaced later by the repair steps. Those steps run in a fixed order, species, then
 * moves, then level and stats, because each relies on the one before.
 */
#include "data/handheld.h"

#include <cstring>

#include "data/handheld_text.h"
#include "data/species.h"
#include "game_link.h"
#include "kernel/assets.h"
#include "pending/pending.h"

namespace {

constexpr uint16_t kStatCap = 999;
constexpr int32_t kInvalidSpecies = 252;

// Nationality bytes: a second byte 0x85-0x92 after 0x84 names the language of the message.
constexpr uint8_t kNationalityLead = 0x84;
// Indexed by the second byte minus 0x85: 0x86 gives index 1 and language 3, 0x92 gives index 13
// and language 5.
constexpr uint8_t kNationalityLanguages[] = {2, 3, 1, 4, 1, 1, 1, 1, 1, 1, 1, 1, 1, 5};
// Indexed by language minus 1, the reverse of the table above. Language 1 gets 0x84, which lies
// below the range looked up on reading and so falls to the default, again 1.
constexpr uint8_t kLanguageNationality[] = {0x84, 0x85, 0x86, 0x88, 0x92};

// Moves and PP as read: every slot from the first move 0 on gets move 0 and PP 0.
void ReadMoves(CreatureRecord* r, const uint8_t* moves, const uint8_t* pp) {
    // Once set, this stays set, so nothing after a gap survives: moves 33, 0, 45, 10 are stored as
    // 33, 0, 0, 0.
    bool ended = false;
    for (int i = 0; i < 4; i++) {
        ended = ended || moves[i] == 0;
        r->moves[i] = ended ? 0 : moves[i];
        r->pp[i] = ended ? 0 : pp[i];
    }
}

void ReadStatExp(CreatureRecord* r, const uint8_t* p) {
    for (int i = 0; i < 5; i++) {
        r->stat_exp[i] = Bytes_ReadBe16(p + 2 * i);
    }
}

void WriteStatExp(uint8_t* p, const CreatureRecord* r) {
    for (int i = 0; i < 5; i++) {
        Bytes_WriteBe16(p + 2 * i, r->stat_exp[i]);
    }
}

uint16_t Capped(uint16_t v) {
    return v > kStatCap ? kStatCap : v;
}

}  // namespace

// The result 252 still fits the record's species byte and is above both cartridge limits, so
// Creature_FixSpeciesForCart recognises it and puts the fallback species in.
int32_t Species_FromGen1Index(int32_t index) {
    return index >= 1 && index <= 190 ? gGen1ToSpecies[index] : kInvalidSpecies;
}

int32_t Species_ToGen1Index(int32_t species) {
    return species >= 1 && species <= 151 ? gSpeciesToGen1[species] : 0;
}

int32_t Species_Validate(int32_t species) {
    return species >= 1 && species <= 251 ? species : kInvalidSpecies;
}

int32_t Item_FromGen1CatchRate(int32_t catch_rate) {
    if (catch_rate == 0) {
        return 0;
    }
    // The pairs end at a first byte of 0, or at the end of their row.
    for (size_t i = 0; i + 1 < sizeof gGen1CatchRateItems && gGen1CatchRateItems[i] != 0; i += 2) {
        if (gGen1CatchRateItems[i] == catch_rate) {
            return gGen1CatchRateItems[i + 1];
        }
    }
    // An unpaired byte is kept as the item number. Creature_ToGen1Box writes the held item back to
    // the same byte, so such a value survives the round trip.
    return catch_rate;
}

int32_t Gen1_GetMapByte(int32_t n) {
    return n >= 0 && size_t(n) < sizeof gGen1MapTable ? gGen1MapTable[n] : 0;
}

int32_t Creature_GetBaseFriendship() {
    return 70;
}

int32_t Creature_GetNoFriendship() {
    return 0;
}

// The level in byte 3 is not copied, so the record's level stays as the caller left it.
// Creature_FixLevelAndStats later sets it from the experience, using the old value just as the
// starting point of its search.
void Creature_FromGen1Box(CreatureRecord* r, const HandheldGen1Box* box) {
    const uint8_t* b = box->bytes;
    r->species = uint8_t(Species_FromGen1Index(b[0]));
    r->held_item = uint8_t(Item_FromGen1CatchRate(b[7]));
    r->hp = Bytes_ReadBe16(b + 1);
    r->status = b[4];
    r->trainer_id = Bytes_ReadBe16(b + 12);
    r->experience = Bytes_ReadBe24(b + 14);
    ReadStatExp(r, b + 17);
    r->dv = Bytes_ReadBe16(b + 27);
    ReadMoves(r, b + 8, b + 29);
    // This layout has no friendship byte to read, so a fixed starting value is used.
    r->friendship = uint8_t(Creature_GetBaseFriendship());
    r->virus = 0;
    r->caught[0] = 0;
    r->caught[1] = 0;
}

void Creature_FromGen1Party(CreatureRecord* r, const HandheldGen1Party* party) {
    Creature_FromGen1Box(r, reinterpret_cast<const HandheldGen1Box*>(party));
    const uint8_t* b = party->bytes;
    r->level = b[33];
    r->max_hp = Bytes_ReadBe16(b + 34);
    r->hp = Bytes_ReadBe16(b + 1);
    r->attack = Bytes_ReadBe16(b + 36);
    r->defence = Bytes_ReadBe16(b + 38);
    r->speed = Bytes_ReadBe16(b + 40);
    // The entry stores a single special stat, while the record needs two. Both are calculated from
    // the shared special stat experience, so the species, DV word and level must already be in the
    // record.
    r->special_attack = Creature_CalcStat(4, r->species, r->stat_exp[4], r->level, r->dv);
    r->special_defence = Creature_CalcStat(5, r->species, r->stat_exp[4], r->level, r->dv);
}

void Creature_FromGen2Box(CreatureRecord* r, const HandheldGen2Box* box) {
    const uint8_t* b = box->bytes;
    r->species = uint8_t(Species_Validate(b[0]));
    r->held_item = b[1];
    // The box layout carries neither status nor HP. The status is cleared here, while the record's
    // HP and stats are left alone.
    r->status = 0;
    r->trainer_id = Bytes_ReadBe16(b + 6);
    r->experience = Bytes_ReadBe24(b + 8);
    ReadStatExp(r, b + 11);
    r->dv = Bytes_ReadBe16(b + 21);
    ReadMoves(r, b + 2, b + 23);
    r->friendship = b[27];
    r->level = b[31];
    r->virus = b[28];
    r->caught[0] = b[29];
    r->caught[1] = b[30];
}

void Creature_FromGen2Party(CreatureRecord* r, const HandheldGen2Party* party) {
    Creature_FromGen2Box(r, reinterpret_cast<const HandheldGen2Box*>(party));
    const uint8_t* b = party->bytes;
    // Must follow the box conversion, which has just set the status to 0.
    r->status = b[32];
    r->max_hp = Bytes_ReadBe16(b + 36);
    r->hp = Bytes_ReadBe16(b + 34);
    r->attack = Bytes_ReadBe16(b + 38);
    r->defence = Bytes_ReadBe16(b + 40);
    r->speed = Bytes_ReadBe16(b + 42);
    r->special_attack = Bytes_ReadBe16(b + 44);
    r->special_defence = Bytes_ReadBe16(b + 46);
}

void Creature_ToGen1Box(HandheldGen1Box* box, const CreatureRecord* r) {
    uint8_t* b = box->bytes;
    // Species above 151 have no index in this generation and are written as 0.
    b[0] = uint8_t(Species_ToGen1Index(r->species));
    Bytes_WriteBe16(b + 1, r->hp);
    b[3] = r->level;
    b[4] = r->status;
    b[5] = uint8_t(Species_GetType1(r->species));
    b[6] = uint8_t(Species_GetType2(r->species));
    b[7] = r->held_item;
    std::memcpy(b + 8, r->moves, 4);
    Bytes_WriteBe16(b + 12, r->trainer_id);
    // The field is three bytes wide, so only the low 24 bits of the experience are kept.
    Bytes_WriteBe24(b + 14, r->experience & 0xFFFFFF);
    WriteStatExp(b + 17, r);
    Bytes_WriteBe16(b + 27, r->dv);
    std::memcpy(b + 29, r->pp, 4);
}

void Creature_ToGen1Party(HandheldGen1Party* party, const CreatureRecord* r) {
    Creature_ToGen1Box(reinterpret_cast<HandheldGen1Box*>(party), r);
    uint8_t* b = party->bytes;
    b[33] = r->level;
    Bytes_WriteBe16(b + 34, r->max_hp);
    Bytes_WriteBe16(b + 36, r->attack);
    Bytes_WriteBe16(b + 38, r->defence);
    Bytes_WriteBe16(b + 40, r->speed);
    // The two special stats in the record are not used here. The single first-generation value is
    // calculated afresh as stat 6 and limited to 999.
    Bytes_WriteBe16(b + 42, Capped(Creature_CalcStat(6, r->species, r->stat_exp[4], r->level, r->dv)));
}

void Creature_ToGen2Box(HandheldGen2Box* box, const CreatureRecord* r) {
    uint8_t* b = box->bytes;
    b[0] = r->species;
    b[1] = r->held_item;
    std::memcpy(b + 2, r->moves, 4);
    Bytes_WriteBe16(b + 6, r->trainer_id);
    Bytes_WriteBe24(b + 8, r->experience & 0xFFFFFF);
    WriteStatExp(b + 11, r);
    Bytes_WriteBe16(b + 21, r->dv);
    std::memcpy(b + 23, r->pp, 4);
    b[27] = r->friendship;
    b[28] = r->virus;
    b[29] = r->caught[0];
    b[30] = r->caught[1];
    b[31] = r->level;
}

void Creature_ToGen2Party(HandheldGen2Party* party, CreatureRecord* r) {
    Creature_ToGen2Box(reinterpret_cast<HandheldGen2Box*>(party), r);
    uint8_t* b = party->bytes;
    if ((r->flags & kCreatureFlagEgg) != 0) {
        r->hp = 0;
    }
    // Byte 33 is not written by this function or by the box conversion, so it keeps what the
    // caller's buffer held.
    b[32] = r->status;
    Bytes_WriteBe16(b + 34, r->hp);
    Bytes_WriteBe16(b + 36, r->max_hp);
    Bytes_WriteBe16(b + 38, r->attack);
    Bytes_WriteBe16(b + 40, r->defence);
    Bytes_WriteBe16(b + 42, r->speed);
    Bytes_WriteBe16(b + 44, r->special_attack);
    Bytes_WriteBe16(b + 46, r->special_defence);
}

void Mail_FromHandheld(MailRecord* mail, const HandheldMail* handheld) {
    const uint8_t* b = handheld->bytes;
    std::memcpy(mail->raw_message, b + kHandheldMailMessage, kHandheldMailMessageSize);
    // The handheld field has no room reserved for an end code, so a message filling all 33 codes
    // needs this one to stop the decoder.
    mail->raw_message[kHandheldMailMessageSize] = kHandheldEnd;
    std::memcpy(mail->nationality, b + kHandheldMailNationality, 2);
    // Language 1 is used unless the pair is 0x84 followed by 0x85 to 0x92. It has to be known
    // before the message is decoded.
    int32_t language = 1;
    const uint8_t second = mail->nationality[1];
    if (mail->nationality[0] == kNationalityLead && second >= 0x85 && second <= 0x92) {
        language = kNationalityLanguages[second - 0x85];
    }
    Text_DecodeHandheldForLanguage(mail->message, mail->raw_message, language);
    // The author's name is its own 8 bytes; the nationality bytes follow it.
    Text_DecodeHandheldField(mail->author, b + kHandheldMailAuthor, kHandheldMailAuthorSize);
    mail->author_id = Bytes_ReadBe16(b + kHandheldMailAuthorId);
    const uint8_t species = b[kHandheldMailSpecies];
    mail->species = species >= 1 && species <= 251 ? species : kMailFallbackSpecies;
    const uint8_t item = b[kHandheldMailItem];
    mail->item = Item_IsMail(item) ? item : kMailFallbackItem;
}

// The message is written from the raw codes, not from the decoded text, so changing only the text
// in the record has no effect on the output.
void Mail_ToHandheld(HandheldMail* handheld, const MailRecord* mail) {
    uint8_t* b = handheld->bytes;
    // One byte longer than the record's field, so the name is terminated even if it fills all 12
    // bytes.
    char author[sizeof mail->author + 1];
    std::memcpy(author, mail->author, sizeof mail->author);
    author[sizeof mail->author] = 0;
    // The codes after the name's end keep what the field held (never uninitialised bytes).
    uint8_t codes[11];
    std::memset(codes, 0x50, sizeof codes);
    // The destination's old author bytes are read here, so the caller must pass a buffer that is
    // already filled in.
    std::memcpy(codes, b + kHandheldMailAuthor, kHandheldMailAuthorSize);
    Text_EncodeHandheldCopy(codes, author);
    // Only the first 8 codes go back. Anything encoded beyond them is dropped, which keeps the
    // nationality bytes that follow intact.
    std::memcpy(b + kHandheldMailAuthor, codes, kHandheldMailAuthorSize);
    std::memcpy(b + kHandheldMailMessage, mail->raw_message, kHandheldMailMessageSize);
    std::memcpy(b + kHandheldMailNationality, mail->nationality, 2);
    Bytes_WriteBe16(b + kHandheldMailAuthorId, mail->author_id);
    b[kHandheldMailSpecies] = mail->species;
    b[kHandheldMailItem] = mail->item;
}

void Mail_SetLocalNationality(MailRecord* mail) {
    const int32_t language = Game_GetLanguage();
    if (language >= 1 && language <= 5) {
        mail->nationality[0] = kNationalityLead;
        mail->nationality[1] = kLanguageNationality[language - 1];
    }
}

void Creature_FixSpeciesForCart(CreatureRecord* r, int32_t slot) {
    const int32_t last = GbCart_IsFirstGen(slot) ? 151 : 251;
    if (r->species == 0 || r->species > last) {
        r->species = kCartFallbackSpecies;
        // The old moves belonged to the rejected species. With the list empty,
        // Creature_FixMovesForCart gives the replacement the first move of its own learnset.
        std::memset(r->moves, 0, sizeof r->moves);
        std::memset(r->pp, 0, sizeof r->pp);
    }
}

void Creature_FixMovesForCart(CreatureRecord* r, int32_t slot) {
    const int32_t last = GbCart_IsFirstGen(slot) ? 165 : 251;
    bool ended = false;
    for (int i = 0; i < 4; i++) {
        // A move number above the cartridge's limit ends the list just as 0 does. On a
        // first-generation cartridge, moves 33, 200, 45 leave only 33.
        ended = ended || r->moves[i] == 0 || r->moves[i] > last;
        if (ended) {
            r->moves[i] = 0;
            continue;
        }
        const int32_t most = Move_CalcMaxPp(r->moves[i], r->pp[i]);
        // Only bits 0-5 are compared, because bits 6-7 hold the raises. With a maximum of 35, a
        // current PP of 40 is replaced and 20 is kept.
        if ((most & 0x3F) < (r->pp[i] & 0x3F)) {
            r->pp[i] = uint8_t(most);
        }
    }
    // A creature must not be left without a move. The second byte of the first learnset entry is
    // the move taken, with its base PP and no raises; an empty learnset leaves the list empty.
    if (r->moves[0] == 0) {
        uint32_t entries = 0;
        const uint8_t* learnset = Species_GetLearnset(r->species, &entries);
        if (learnset != nullptr && entries > 0) {
            r->moves[0] = learnset[1];
            r->pp[0] = uint8_t(Move_GetBasePp(learnset[1]));
        }
    }
}

void Creature_FixLevelAndStats(CreatureRecord* r, int32_t mode) {
    // The experience decides the level, not the other way round; the stored level is only where
    // the search starts.
    const int32_t level = Creature_LevelFromExpNear(r->species, r->experience, r->level);
    if (level != r->level) {
        r->level = uint8_t(level);
        // Runs only when the level was wrong, and sets the experience to the exact amount for the
        // new level. Progress within a level that already matched is kept.
        r->experience = Creature_ExpForLevel(r->species, level);
    }
    if (r->held_item == 0xFF) {
        r->held_item = 0;
    }
    // Box entries store no full set of stats, so these are recalculated outright.
    // Second-generation boxes hold no HP either, so mode 0 fills it to the maximum, except for
    // eggs; mode 2 keeps the HP that was read.
    if (mode != 1) {
        Creature_CalcStats(r);
        if (mode == 0 && (r->flags & kCreatureFlagEgg) == 0) {
            r->hp = r->max_hp;
        }
        return;
    }
    uint16_t* stats[6] = {&r->max_hp, &r->attack, &r->defence, &r->speed, &r->special_attack, &r->special_defence};
    for (int i = 0; i < 6; i++) {
        // Six stats share five experience values: indices 4 and 5, the two specials, both use
        // entry 4.
        const uint16_t stat_exp = r->stat_exp[i < 5 ? i : 4];
        *stats[i] = Creature_CalcStatClamped(i, r->species, stat_exp, r->level, r->dv, Capped(*stats[i]));
    }
    // Has to come after the loop, which may have changed the maximum HP.
    if (r->hp > r->max_hp) {
        r->hp = r->max_hp;
    }
}

// The species goes first because the move repair reads its learnset and the level search uses its
// growth group.
void Creature_SanitizeFromCart(CreatureRecord* r, int32_t slot, int32_t mode) {
    Creature_FixSpeciesForCart(r, slot);
    Creature_FixMovesForCart(r, slot);
    Creature_FixLevelAndStats(r, mode);
}
