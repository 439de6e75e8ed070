// Creatures and mail in the handheld games' layouts: the first- and second-generation box and
// party entries of their battery saves, the 47-byte mail, the conversions to and from the 88-byte
// CreatureRecord and the 118-byte MailRecord, and the repair that makes a creature read from a
// cartridge valid for the game (species, moves, PP, level against experience, stats).
//
// Handheld fields are big-endian; names and messages are handheld codes (handheld_text.h). Values
// out of range are repaired, never refused. The conversions leave the record's nickname, trainer
// name texts and handheld trainer name alone; the cartridge layer fills those. No state; game
// threads only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "data/creature.h"

struct HandheldGen1Box {
    uint8_t bytes[33];
};
struct HandheldGen1Party {
    uint8_t bytes[44];
};
struct HandheldGen2Box {
    uint8_t bytes[32];
};
struct HandheldGen2Party {
    uint8_t bytes[48];
};
constexpr uint32_t kHandheldMailMessage = 0;
constexpr uint32_t kHandheldMailMessageSize = 33;
constexpr uint32_t kHandheldMailAuthor = 33;
constexpr uint32_t kHandheldMailAuthorSize = 8;
constexpr uint32_t kHandheldMailNationality = 41;
constexpr uint32_t kHandheldMailAuthorId = 43;
constexpr uint32_t kHandheldMailSpecies = 45;
constexpr uint32_t kHandheldMailItem = 46;
struct HandheldMail {
    uint8_t bytes[47];
};

struct MailRecord {
    char message[66];          // decoded message, zero-terminated
    uint8_t nationality[2];
    uint8_t raw_message[34];   // the 33 handheld codes as read, then 0x50
    char author[12];           // zero-terminated
    uint16_t author_id;
    uint8_t species;
    uint8_t item;
};
static_assert(sizeof(MailRecord) == 118);
static_assert(offsetof(MailRecord, raw_message) == 68 && offsetof(MailRecord, author_id) == 114);

// Species shown on a mail whose byte is out of range, and the mail item it falls back to.
constexpr uint8_t kMailFallbackSpecies = 132;
constexpr uint8_t kMailFallbackItem = 186;
// The species a cartridge creature with an invalid species becomes.
constexpr uint8_t kCartFallbackSpecies = 132;

void Creature_FromGen1Box(CreatureRecord* record, const HandheldGen1Box* box);
void Creature_FromGen1Party(CreatureRecord* record, const HandheldGen1Party* party);
void Creature_FromGen2Box(CreatureRecord* record, const HandheldGen2Box* box);
void Creature_FromGen2Party(CreatureRecord* record, const HandheldGen2Party* party);
void Creature_ToGen1Box(HandheldGen1Box* box, const CreatureRecord* record);
void Creature_ToGen1Party(HandheldGen1Party* party, const CreatureRecord* record);
void Creature_ToGen2Box(HandheldGen2Box* box, const CreatureRecord* record);
// An egg is written with HP 0, and the record's HP becomes 0 too.
void Creature_ToGen2Party(HandheldGen2Party* party, CreatureRecord* record);

// Species for first-generation indices 1-190, else 252; the index of species 1-151, else 0.
int32_t Species_FromGen1Index(int32_t index);
int32_t Species_ToGen1Index(int32_t species);
// The species for 1-251; 252 otherwise.
int32_t Species_Validate(int32_t species);
// 0 for 0; the item paired with the catch-rate byte; the byte itself when no pair has it.
int32_t Item_FromGen1CatchRate(int32_t catch_rate);
// Byte n of the first-generation 55-byte table (0 outside it).
int32_t Gen1_GetMapByte(int32_t n);
int32_t Creature_GetBaseFriendship();
int32_t Creature_GetNoFriendship();

void Mail_FromHandheld(MailRecord* mail, const HandheldMail* handheld);
void Mail_ToHandheld(HandheldMail* handheld, const MailRecord* mail);
// The nationality bytes of the game language (1-5); other languages leave them.
void Mail_SetLocalNationality(MailRecord* mail);

// Repair of a creature read from the cartridge in Transfer Pak slot `slot`: mode 1 party entries,
// 2 first-generation box entries, 0 second-generation box entries.
void Creature_SanitizeFromCart(CreatureRecord* record, int32_t slot, int32_t mode);
void Creature_FixSpeciesForCart(CreatureRecord* record, int32_t slot);
void Creature_FixMovesForCart(CreatureRecord* record, int32_t slot);
void Creature_FixLevelAndStats(CreatureRecord* record, int32_t mode);
