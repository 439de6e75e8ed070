// The records the mobile-link mode hands between its screens (fragment7) and the kernel's round:
// the request with its resume bytes, the team block, and the battles the round sets up from a
// request's result.
#pragma once

#include <cstdint>

#include "data/creature.h"
#include "data/session.h"

// A battle card: two recorded trainers with their teams and the card's rule set.
using MobileBattleCard = TeamPairRecord;

// A team prepared for mobile battles.
struct MobileTeam {
    char name[12];  // game text
    uint16_t trainer_id;
    uint8_t pad[2];
    CreatureRecord members[6];  // species 0: empty
};
static_assert(sizeof(MobileTeam) == 544);

constexpr uint32_t kMobileResumeBytes = 31;

// The request the kernel's round hands to the screens: the result and what it battles.
struct MobileLinkRequest {
    uint32_t result;        // 0 leave, 1 watch the card, 2 battle a side of it, 3 battle a team
    uint32_t player_look;   // the player's own trainer picture: entry 0 of file 64, else 1
    uint32_t battle_option;  // result 3: 2, 1 or 0
    uint8_t resume[kMobileResumeBytes];  // the screens' selections, the screen state in byte 26
    MobileBattleCard* card;     // results 1 and 2 (side 2 the opponent with result 2)
    MobileTeam* player_team;    // result 3
    MobileTeam* opponent_team;  // result 3
    RulesRecord* rules;         // result 3
};

// Sets up the session's battle of a result: 1 the card's two sides, both played by the computer;
// 2 the card's side 1 by the player against side 2; 3 the player's team against the opponent's
// under the request's rule set (its own copy when its index is 14, else that preset). 0 for any
// other result or a request without its records.
// (Session_SetupMobileBattle of pending.h hands the round's request here.)
int32_t Session_SetupMobileBattleFrom(const MobileLinkRequest* request, int32_t kind);
