// fragment80: the computer's choice of which entries a side brings into a battle and which one
// leads, from a match score of each own entry against the opponent's whole party; it places the
// side's computer personality in the side's team record. The weight constants are the overlay's
// data rows TeamPickWeights (see TeamPickWeight) and TeamPickLeadBonus: zeros until their addresses
// are known. Main game thread, before the battle.
//
// func_842033EC seeds the generator; TeamPick_Choose reads the side's personality from the
// cartridge's table into its team record, scores each entry against the opponent's party, picks an
// allowed trio (or the first entries) and puts the lead first. The order-select screen that calls
// it comes later; its tests (fragments/battle/tests/team_pick_test.cpp) call it on synthetic
// parties.
#pragma once

#include <cstdint>

struct BattleTeamFields;

enum TeamPickWeight : int32_t {
    kPickShare1,
    kPickShare2,
    kPickEffect,
    kPickRisk1,
    kPickRisk2,
    kPickFastestBonus,
    kPickSwitchOut1,
    kPickSwitchOut2,
    kPickStatus,
    kPickStage,
    kPickFlinch,
    kPickGeneral,
    kPickWeightCount
};

// The personality flags of the choice.
constexpr uint32_t kPickRandomScores = 0x8;
constexpr uint32_t kPickRandomLead = 0x10;
constexpr uint32_t kPickBestAgainstLead = 0x20;
constexpr uint32_t kPickBestEight = 0x40;
constexpr uint32_t kPickWithFirst = 0x80;
constexpr uint32_t kPickKeepOrder = 0x100;
constexpr uint32_t kPickNoCoverage = 0x800;
constexpr uint32_t kPickLeaveOutPlace = 0x1000;
constexpr uint32_t kPickLastEntry = 0x2000;
constexpr uint32_t kPickResidues = 0x4000;
constexpr uint32_t kPickOwnMoves = 0x8000;

struct TeamPickEntry {
    uint8_t flag;
    uint8_t place;  // 1 best
    int32_t match;
};

struct TeamPickGroup {
    uint8_t side;
    uint8_t count;
    uint8_t members[9];
    int32_t score;
};

struct TeamPickState {
    BattleTeamFields* teams;  // two records
    const void* rules;
    uint8_t personality[68];
    TeamPickEntry entries[12];
    uint8_t groupCount;
    TeamPickGroup groups[8];
};
TeamPickState* TeamPick_State();

// Stores the two team records and the rules record, then seeds the game's generator.
void func_842033EC(BattleTeamFields* teams, const void* rules);
// The choice for one side; 0 when the side has no computer personality (the side is left as it was).
int32_t TeamPick_Choose(int32_t side);
int32_t TeamPick_MatchScore(int32_t side, int32_t other, int32_t own_entry, int32_t other_entry);
void TeamPick_ScoreEntries(int32_t side);
// False when no trio is allowed.
bool TeamPick_SearchTrios(int32_t side);
void TeamPick_PutLeadFirst(TeamPickGroup* group);
void TeamPick_ApplyGroup(const TeamPickGroup* group);
