// The game's reference tables of species, moves, items, machines and elemental types, read from
// the resident data that the host lifts from the cartridge image, with their texts from the
// message files. Ids are bytes; ids outside a table's range give fixed answers, never failures.
//
// The list walks (type chart, item effect values, learnsets, evolution lists) stop at their end
// mark, at the end of the lifted data they lie in, or after 1,024 entries; a family's list
// pointers count only when they name lifted data. Read-only; game threads, under the run token.
#pragma once

#include <cstdint>

// Types.
int32_t Type_ToDisplayIndex(int32_t type);
int32_t Type_FromDisplayIndex(int32_t index);
const char* Type_GetName(int32_t type);
int32_t Type_GetEffectiveness(int32_t attack, int32_t defender1, int32_t defender2, int32_t ignore_immunity);
int32_t Type_ScaleDamage(int32_t* damage, int32_t attack, int32_t defender1, int32_t defender2,
                         int32_t ignore_immunity);
int32_t Type_GetPairEffectiveness(int32_t attack, int32_t defender);
// Type_ScaleDamage in two halves, for callers that scale many damages by one type match-up: the
// factors of the chart's entries for the attack on either defender type, in chart order up to the
// first 0, after which nothing changes (the first `capacity` written; the count of all of them
// answered; immunity not looked at), and
// their application to a damage, which answers the effectiveness as Type_ScaleDamage does.
// The immunity both apply before the chart: attack types 0 and 1 on a ghostly defender, unless ignored.
bool Type_IsImmune(int32_t attack, int32_t defender1, int32_t defender2, int32_t ignore_immunity);
int32_t Type_ChartFactors(int32_t attack, int32_t defender1, int32_t defender2, uint8_t* factors, int32_t capacity);
int32_t Type_ApplyFactors(int32_t* damage, const uint8_t* factors, int32_t count);

// Items.
const char* Item_GetName(int32_t item);
const char* Item_GetAltText(int32_t item);
int32_t Item_GetEffect(int32_t item);
int32_t Item_GetParam(int32_t item);
int32_t Item_GetPocket(int32_t item);
bool Item_IsMail(int32_t item);
bool Item_HasEffectValue(int32_t item, int32_t value);

// Species.
int32_t Species_GetSortByte(int32_t species);
int32_t Species_ByOrder(int32_t position);
int32_t Species_GetBaseStat(int32_t species, int32_t index);
int32_t Species_GetType1(int32_t species);
int32_t Species_GetType2(int32_t species);
int32_t Species_GetGenderRatio(int32_t species);
int32_t Species_GetGrowthGroup(int32_t species);
int32_t Species_GetGroupPair(int32_t species);
int32_t Species_GetPreEvolution(int32_t species);
// The species' lists and how many 3-byte entries may be read from them (end mark included); null
// and 0 when it has none.
const uint8_t* Species_GetEvolutions(int32_t species, uint32_t* entries = nullptr);
const uint8_t* Species_GetLearnset(int32_t species, uint32_t* entries = nullptr);
int32_t Species_GetEvolutionMethod(int32_t from, int32_t to, int32_t level);
bool Species_CanUseMachine(int32_t species, int32_t machine);
bool Species_CanUseMachineMove(int32_t species, int32_t move);
bool SpeciesGen1_CanUseMachine(int32_t species, int32_t machine);
bool SpeciesGen1_CanUseMachineFixed(int32_t species, int32_t machine);
bool SpeciesGen1_CanUseMachineMove(int32_t species, int32_t move);
bool SpeciesGen1_CanUseMachineMoveFixed(int32_t species, int32_t move);
int32_t Species_GetLearnLevelForEdition(int32_t kind, int32_t species, int32_t move, int32_t level);
int32_t Species_GetLearnLevelMasked(int32_t species, int32_t move, int32_t level, int32_t mask, int32_t extend);
bool Species_LearnsMoveInEditions(int32_t species, int32_t move, int32_t level);
bool Species_LearnsMoveInSecondGen(int32_t species, int32_t move, int32_t level);
bool Species_CanLearnMove(int32_t species, int32_t move, int32_t level, int32_t mask);
bool Species_CanLearnMoveAny(int32_t species, int32_t move, int32_t level);
bool Species_CanLearnMoveSecondGen(int32_t species, int32_t move, int32_t level);
bool Species_CanLearnMoveNoLevelBound(int32_t species, int32_t move, int32_t level);
// The random teams' two tests: source mask 4, and 127.
bool Species_CanLearnMoveNarrow(int32_t species, int32_t move, int32_t level);
bool Species_CanLearnMoveWide(int32_t species, int32_t move, int32_t level);
bool Move_IsFreelyLearnable(int32_t move);
const char* Species_GetName(int32_t species);

// Moves and machines.
const char* Move_GetName(int32_t move);
int32_t Move_GetEffect(int32_t move);
int32_t Move_GetPower(int32_t move);
int32_t Move_GetType(int32_t move);
int32_t Move_GetAccuracy(int32_t move);
int32_t Move_GetBasePp(int32_t move);
int32_t Move_GetEffectChance(int32_t move);
int32_t Move_GetPpRaiseStep(int32_t move);
int32_t Move_CalcMaxPp(int32_t move, int32_t pp);
bool func_800630C0(int32_t move);
int32_t Machine_GetMove(int32_t machine);
int32_t MachineGen1_GetMove(int32_t machine);
int32_t Machine_FromMove(int32_t move);
int32_t MachineGen1_FromMove(int32_t move);
