// The commentary's view of the battle it is bound to: the members in play and their teams, read
// through the bindings (0 for a side not bound yet).
#pragma once

#include <cstdint>

#include "sound/commentary.h"

namespace CommentaryView {

inline const CreatureRecord* Member(int32_t side) {
    return gCommentary.member[side & 1];
}
inline uint32_t Hp(int32_t side) {
    return Member(side) != nullptr ? Member(side)->hp : 0;
}
inline uint32_t MaxHp(int32_t side) {
    return Member(side) != nullptr ? Member(side)->max_hp : 0;
}
inline uint32_t Level(int32_t side) {
    return Member(side) != nullptr ? Member(side)->level : 0;
}
inline uint8_t Status(int32_t side) {
    return Member(side) != nullptr ? Member(side)->status : 0;
}
inline uint8_t HeldItem(int32_t side) {
    return Member(side) != nullptr ? Member(side)->held_item : 0;
}
inline const BattleTeamFields* Team(int32_t side) {
    return gCommentary.team[side & 1];
}
inline uint8_t ChosenMove(int32_t side) {
    return Team(side) != nullptr ? Team(side)->chosenMove : 0;
}
inline int32_t AbleCount(int32_t side) {
    return Team(side) != nullptr ? Team(side)->ableCount : 0;
}
inline int32_t BroughtCount(int32_t side) {
    return Team(side) != nullptr ? Team(side)->broughtCount : 0;
}

// The reactions' shorthands: a line, a line drawn from the set at a block offset, a pause.
inline void Say(uint32_t line) {
    Announcer_SayLine(line);
}
inline void Set(int32_t set) {
    Announcer_SayFromSet(set);
}
inline void Pause(int32_t frames) {
    Announcer_SayPause(frames);
}

// A species as the battle's sound tables take it: 300 and 279 as 25, 254-278 as 201; 0 outside
// 1-251.
inline int32_t TableSpecies(int32_t species) {
    if (species == 300 || species == 279) return 25;
    if (species >= 254 && species <= 278) return 201;
    return species >= 1 && species <= 251 ? species : 0;
}

}  // namespace CommentaryView
