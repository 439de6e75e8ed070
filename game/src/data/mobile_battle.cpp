// The battles of the mobile-link rounds, set up in the session from a request.
#include "data/mobile_battle.h"

#include <cstring>

#include "data/rules.h"

namespace {

constexpr int8_t kHuman = 0;
constexpr int8_t kComputer = -1;
constexpr int8_t kNone = -2;

// The copy sizes are those of SideRecord, so its name and members must not be larger than the
// team's. Clearing the record first leaves zeros in the fields not set here.
SideRecord SideOf(const MobileTeam& team) {
    SideRecord side;
    std::memset(&side, 0, sizeof side);
    side.entry_word = team.trainer_id;
    std::memcpy(side.name, team.name, sizeof side.name);
    side.name[sizeof side.name - 1] = 0;
    std::memcpy(side.members, team.members, sizeof side.members);
    return side;
}

}  // namespace

int32_t Session_SetupMobileBattleFrom(const MobileLinkRequest* r, int32_t kind) {
    SessionRecord* s = Session_GetCurrent();
    if (s == nullptr || r == nullptr) {
        return 0;
    }
    if (kind == 1 || kind == 2) {
        if (r->card == nullptr || s->stored_pair == nullptr) {
            return 0;
        }
        // The card may already be the session's stored pair; from here on only that stored pair is
        // read.
        if (s->stored_pair != r->card) {
            *s->stored_pair = *r->card;
        }
        const MobileBattleCard& card = *s->stored_pair;
        const uint16_t mode = uint16_t(0x0700 | (card.mode & 0xFF));
        Session_SetMode(mode);
        Session_SetRoom(card.room);
        // A low mode byte of 16 takes the rules from the card itself; other modes find a preset
        // from the mode (5 becomes 0x0705) and the room.
        if ((card.mode & 0xFF) == 16) {
            Session_CopyRules(&card.rules);
        } else {
            Session_SetRulesIndex(Session_ModeToRulesIndex(mode, card.room, 0));
        }
        // The battle's teams come from the card's stored creatures (TeamPair_Unpack).
        Session_SetTeamSource(2);
        Session_SetParticipants(kind == 2 ? kHuman : kComputer, kComputer, kNone, kNone);
        return 1;
    }
    // The records are checked before the first session call, so a refused request changes nothing
    // in the session.
    if (kind != 3 || r->player_team == nullptr || r->opponent_team == nullptr || r->rules == nullptr) {
        return 0;
    }
    if (r->rules->kind == kRulesOwnCopy) {
        Session_CopyRules(r->rules);
    } else {
        // An index outside the presets falls back to preset 0.
        Session_SetRulesIndex(r->rules->kind >= 0 && r->rules->kind < kRulesPresetCount ? r->rules->kind : 0);
    }
    Session_SetTeamSource(0);
    Session_SetLinkChoice(int32_t(r->battle_option));
    Session_SetParticipants(kHuman, kComputer, kNone, kNone);
    // The order matches the participants set above: the human's side first, the computer's second.
    const SideRecord pair[2] = {SideOf(*r->player_team), SideOf(*r->opponent_team)};
    return Session_ApplySideRecords(pair, 1);
}
