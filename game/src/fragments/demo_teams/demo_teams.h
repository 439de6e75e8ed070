// fragment86: the teams of an attract-mode demo battle. Three random creatures per side from the
// species pool of the demo position, at level 100, each with up to three moves picked at random
// among those it can learn, preferring moves that suit the opposing creature. Runs on the thread
// that sets the battle up.
//
// The species pools and the move class table are the overlay's data rows (DemoTeamPools: pool n
// at byte 256 n, a count byte and up to 255 species; DemoMoveClasses: per move id 0-251, class in
// the top three bits, group in the low five). The build works on a copy of its pool, so the rows
// stay as loaded.
//
// The battle's set-up calls DemoTeams_Build for a demo battle.
#pragma once

#include <cstdint>

struct CreatureRecord;

// A byte list: a count byte and up to 255 values.
struct DemoByteList {
    uint8_t count;
    uint8_t values[255];
};

// Both teams of the battle's setup record.
void DemoTeams_Build(void* setup, int32_t position);
// A creature of the pool: species drawn and removed, level 100, stats and full HP.
void DemoTeams_MakeCreature(CreatureRecord* record, DemoByteList* pool);
void DemoTeams_PickMoves(CreatureRecord* record, const CreatureRecord* other);
// Pick kind 0-2; the move, or 0 when the creature can learn nothing of classes 0-4.
int32_t DemoTeams_PickMove(const CreatureRecord* record, const CreatureRecord* judge, int32_t kind);
void DemoTeams_SortCandidate(int32_t move, const CreatureRecord* judge);
// class byte & 0xE0 (160 outside 1-251); group 0-31 (0 outside 1-251).
int32_t DemoTeams_GetMoveClass(int32_t move);
int32_t DemoTeams_GetMoveGroup(int32_t move);
int32_t DemoTeams_GetPool(int32_t position);

void DemoList_Clear(DemoByteList* list);
void DemoList_Append(DemoByteList* list, int32_t value);  // ignored for a null or full list
int32_t DemoList_Count(const DemoByteList* list);
// 1-based position of a value, 0 when absent.
int32_t DemoList_Find(const DemoByteList* list, int32_t value);
// A random element (element (t + 1) mod 256 of the count-prefixed list, t = r x count / 2^32).
int32_t DemoList_Random(const DemoByteList* list);
int32_t DemoList_TakeRandom(DemoByteList* list);

// The working state of one build: the candidates of a pick, every move picked so far and the
// groups already used.
struct DemoTeamsState {
    DemoByteList preferred;
    DemoByteList fallback;
    DemoByteList chosen;
    uint32_t groupMask;
};
extern DemoTeamsState gDemoTeams;
