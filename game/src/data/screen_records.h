// The records the event and free-battle flows hand their selection screens and read back: the
// event record with its participants (fragment24) and the free battle's set-up record (fragment6).
// Host memory of the game heap, host order; the flows own them. Game main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "data/creature.h"
#include "data/rules.h"

// One player's block of the participants: the cartridge's party as the event select read it.
struct EventParticipant {
    uint8_t count;
    uint8_t extra;  // the cartridge's extra byte (the third second-generation edition), else 0
    uint16_t trainer_id;
    char name[12];
    CreatureRecord party[6];  // the first `count` written
};
static_assert(sizeof(EventParticipant) == 544);

// Both players, controller 1 first; zeroed by the flow before each run of the screen.
struct ParticipantsRecord {
    EventParticipant players[2];
};
static_assert(sizeof(ParticipantsRecord) == 1088);

// The event mode's record, made when its session starts. The two settings numbers reach the
// battle (team records bytes 2496 and 2497) only while the flag is set.
struct EventRecord {
    ParticipantsRecord* participants;
    uint16_t settings_flag;   // 1 at the start
    uint16_t first_number;    // 5-90 in steps of 5; 15 at the start
    uint16_t second_number;   // 10-90 in steps of 10; 30 at the start
    RulesRecord custom_rules; // the chosen custom set, written only when category 4 starts
};

// What the free battle's set-up screen reads and writes. Bytes 4-11 and 12 persist between runs.
struct MatchSetupRecord {
    uint8_t port;            // the controller whose pad drives the screen
    uint8_t unused1[3];
    uint8_t choices[8];      // the screen's remembered choices
    uint8_t open_page;       // 0 a fresh start
    uint8_t unused13[3];
    RulesRecord rules;       // the chosen rule set
    uint8_t participants[4];
    uint8_t outcome;         // bit 0 left; bits 1-2 the computer setting; bits 3-7 the stage
    uint8_t participant_flags;  // bit 7: the four participant bytes apply
    uint8_t unused90[2];
};
static_assert(sizeof(MatchSetupRecord) == 92);
static_assert(offsetof(MatchSetupRecord, rules) == 16 && offsetof(MatchSetupRecord, participants) == 84);
static_assert(offsetof(MatchSetupRecord, outcome) == 88);

constexpr uint8_t kMatchSetupLeft = 0x01;
constexpr uint8_t kMatchSetupFourParticipants = 0x80;
