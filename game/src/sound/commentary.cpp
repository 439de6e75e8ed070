// The commentary's machinery: the ten-entry queue of lines, pauses and the end marker, the set
// picker over the resident comment block with its history of 24 lines, the pump that hands one
// entry per frame to the announcer's commentary slot, the waiting lines while the players choose,
// and the binding to the battle's records.
#include <algorithm>
#include <iterator>
#include <cstring>

#include "game_link.h"
#include "port/address/lift.h"
#include "sound/commentary.h"
#include "sound/driver.h"
#include "sound/game_sound.h"

// Chooses announcer lines, queues them and releases them one at a time, keeping its state in this
// one unlocked object. A line usually starts in Announcer_PickFromSet, which draws one that was
// not used lately, passes through Announcer_SayLine into the ring, and leaves through
// Announcer_PumpQueue once the previous line has ended. Pauses and the end marker travel in the
// same ring, told apart from lines by their value range, so they take effect in the order they
// were queued. Announcer_BindBattle must have set the team pointers before Announcer_RefreshSide
// can update a side. The resets differ in scope: the battle reset leaves the switches, the
// bindings and the line history as they are.
CommentaryState gCommentary;

namespace {

CommentaryState& C() {
    return gCommentary;
}

uint16_t Be16(const uint8_t* p) {
    return uint16_t(p[0] << 8 | p[1]);
}

// Drops the oldest entry by shifting the other 23 down, so index 23 is the newest. It does not
// look for an earlier copy of the line; the picker removes that itself first.
void Remember(uint32_t line) {
    CommentaryState& c = C();
    std::memmove(c.recentLines, c.recentLines + 1, sizeof c.recentLines - sizeof c.recentLines[0]);
    c.recentLines[23] = line;
}

bool IsRecent(uint32_t line) {
    const CommentaryState& c = C();
    return std::find(std::begin(c.recentLines), std::end(c.recentLines), line) != std::end(c.recentLines);
}

}  // namespace

uint32_t Announcer_Random() {
    return AudioDriver_Random();
}

bool Announcer_IsLive() {
    return C().commentaryOn && C().sceneCommentary;
}

// Returns the drawn line and records it in the history, but queues nothing. It returns 0 for an
// offset outside the block, an empty set, a set running past the block's end, or one whose entries
// are all 0.
int32_t Announcer_PickFromSet(int32_t set) {
    CommentaryState& c = C();
    if (set < 0 || set + 2 > kCommentBlockSize) {
        return 0;
    }
    const uint8_t* p = AnnouncerCommentTable + set;
    // The count is the set's second byte. It is capped at the 30 slots of pickOrder, so only the
    // first 30 lines of a longer set can be drawn.
    const int32_t n = std::min<int32_t>(p[1], int32_t(sizeof c.pickOrder));
    if (n == 0 || set + 2 + 2 * n > kCommentBlockSize) {
        return 0;
    }
    auto line = [p](int32_t position) { return uint32_t(Be16(p + 2 + 2 * (position - 1))); };
    for (int32_t i = 0; i < n; i++) {
        c.pickOrder[i] = uint8_t(i + 1);
    }
    // Shuffles by swapping slot 0 with a random slot 3 * n times, so a set of 30 takes 90 random
    // draws and even a set of one takes 3.
    for (int32_t i = 0; i < 3 * n; i++) {
        std::swap(c.pickOrder[0], c.pickOrder[Announcer_Random() % uint32_t(n)]);
    }
    uint32_t chosen = 0;
    for (int32_t i = 0; i < n && chosen == 0; i++) {
        const uint32_t l = line(c.pickOrder[i]);
        if (l != 0 && !IsRecent(l)) {
            chosen = l;
        }
    }
    // Every usable line of the set is in the history. The history is searched from its oldest
    // entry, so the line that comes back is the one unused for longest.
    if (chosen == 0) {
        for (int32_t k = 0; k < 24 && chosen == 0; k++) {
            const uint32_t r = c.recentLines[k];
            for (int32_t i = 1; r != 0 && i <= n; i++) {
                if (line(i) == r) {
                    chosen = r;
                    // Takes the old entry out before Remember adds the line as newest; otherwise
                    // it would fill two of the 24 places and push out another line.
                    Announcer_ForgetRecent(k);
                    break;
                }
            }
        }
        if (chosen == 0) {
            return 0;
        }
    }
    Remember(chosen);
    return int32_t(chosen);
}

void Announcer_SayLine(uint32_t entry) {
    CommentaryState& c = C();
    if (entry == 0 || !Announcer_IsLive()) {
        return;
    }
    // The counters keep rising and only the slot wraps: with queueWritten at 12 the entry goes
    // into slot 2. The pump compares the raw counters to see whether anything is waiting.
    c.queue[c.queueWritten % 10] = entry;
    c.queueWritten++;
}

void Announcer_SayFromSet(int32_t set) {
    const int32_t line = Announcer_PickFromSet(set);
    if (line != 0) {
        Announcer_SayLine(uint32_t(line));
    }
}

// Only the low 16 bits of the frame count are kept, so the entry stays inside the range the pump
// reads as a pause.
void Announcer_SayPause(int32_t frames) {
    Announcer_SayLine(kCommentPause + uint32_t(frames & 0xFFFF));
}

// The bank becomes high bits of the line number: n 0x12 in bank 1 is queued as 0x3012, in bank 2
// as 0x2012. Other banks queue nothing.
void Announcer_SayBankLine(int32_t n, int32_t bank) {
    switch (bank) {
        case 0: Announcer_SayLine(uint32_t(n)); break;
        case 2: Announcer_SayLine(uint32_t(n) | 0x2000); break;
        case 1: Announcer_SayLine(uint32_t(n) | 0x3000); break;
        default: break;
    }
}

void Announcer_ClearQueue() {
    CommentaryState& c = C();
    if (!Announcer_IsLive()) {
        return;
    }
    std::fill(std::begin(c.queue), std::end(c.queue), 0u);
    c.queueWritten = c.queueRead = 0;
    // A running pause is cut to one frame rather than dropped, so the pump spends one more call on
    // it before it takes the next entry.
    if (c.pauseFrames != 0) {
        c.pauseFrames = 1;
    }
}

// Asking also marks the move, so a second call for the same move returns true. Moves 1 to 256 map
// to bits 0 to 255: move 10 is bit 1 of byte 1.
bool Announcer_WasMoveNamed(int32_t move) {
    if (move < 1 || move > 256) {
        return false;
    }
    uint8_t& byte = C().movesNamed[(move - 1) >> 3];
    const uint8_t bit = uint8_t(1 << ((move - 1) & 7));
    const bool was = (byte & bit) != 0;
    byte |= bit;
    return was;
}

bool Announcer_IsSpeaking() {
    return AudioDriver_GetLayerSamplesLeft(4, 1, 0) != 0;
}

void Announcer_SetCommentaryEnabled(int32_t on) {
    C().commentaryOn = on != 0;
}

void Announcer_SetSceneCommentary(int32_t on) {
    C().sceneCommentary = on != 0;
}

// The stage kind is taken from gSceneMusic at the time of the call, so that has to be set first.
void Announcer_SetBattleStage(int32_t stageType, int32_t stageArg) {
    CommentaryState& c = C();
    c.stageType = uint8_t(stageType);
    c.stageArg = uint8_t(stageArg);
    c.stageKind = uint8_t(gSceneMusic.stageKind);
    c.kindOneStage = c.stageKind == 1;
}

void Announcer_RefreshSide(int32_t side) {
    CommentaryState& c = C();
    BattleTeamFields* t = c.team[side];
    if (t == nullptr) {
        return;
    }
    c.activeIndex[side] = t->activeIndex;
    // The member pointer refers to the live record, while the fighter below is a copy that ages
    // until the next refresh. An active index of 12 or more falls back to member 0, though
    // activeIndex keeps the value as given.
    c.member[side] = &t->members[t->activeIndex < 12 ? t->activeIndex : 0];
    c.fighterCopy[side] = t->fighter;
}

// Keeps pointers into the setup, which must stay in place while it is bound. The team pointer is
// set before Announcer_RefreshSide because that reads it; teamCopy holds the team as it stood at
// binding.
void Announcer_BindBattle(void* setup) {
    CommentaryState& c = C();
    c.setup = static_cast<BattleSetupFields*>(setup);
    if (c.setup == nullptr) {
        return;
    }
    for (int s = 0; s < 2; s++) {
        c.team[s] = &c.setup->teams[s];
        c.fighterLive[s] = &c.team[s]->fighter;
        Announcer_RefreshSide(s);
        c.teamCopy[s] = *c.team[s];
    }
    c.sharedSides = c.team[0]->crossSwitchOnly != 0 || c.team[1]->crossSwitchOnly != 0;
}

void Announcer_NoteChosenMove(int32_t side, int32_t move) {
    if (side == 0 || side == 1) {
        C().notedMove[side] = uint8_t(move > 0 ? move : 0);
    }
}

void Announcer_SetTimer(int32_t elapsed, int32_t limit) {
    C().timerElapsed = elapsed;
    C().timerLimit = limit;
}

// Works whether or not the commentary is live, unlike Announcer_ClearQueue, and leaves a running
// pause alone.
void Announcer_ResetQueueAndNamed() {
    CommentaryState& c = C();
    std::fill(std::begin(c.queue), std::end(c.queue), 0u);
    c.queueWritten = c.queueRead = 0;
    std::memset(c.movesNamed, 0, sizeof c.movesNamed);
}

void Announcer_ResetBattle() {
    CommentaryState& c = C();
    Announcer_ResetQueueAndNamed();
    c.presentationStarted = 0;
    c.queueDrained = 0;
    c.turnCount = 0;
    std::memset(c.memberSeen, 0, sizeof c.memberSeen);
    std::memset(c.turnsOut, 0, sizeof c.turnsOut);
    std::memset(c.timerSaid, 0, sizeof c.timerSaid);
    std::memset(c.weatherSaid, 0, sizeof c.weatherSaid);
    // The snapshot starts at 7 in every byte, not 0.
    std::memset(c.statSnapshot, 7, sizeof c.statSnapshot);
    c.outcomeKind = 0;
    c.evaluationToggle = 0;
    c.actingSide = 0;
    // 255 matches neither side, so no side counts as the last to act.
    c.lastActingSide = 255;
    c.repeatFlag = 0;
    c.savedDamage = c.lastDamage = 0;
    c.lastMove = 0;
    c.lastHitMove = 0;
    c.hitCommented = c.damageCommented = c.bigHitSeen = c.moveCommentDone = 0;
    c.switchByMove = c.switchExpected = c.forcedOut = c.smallHitSeen = c.sawMessage92 = 0;
    c.keepQueue = c.selfFaintSide = 0;
    c.eventCount = 0;
    c.faintCount = c.switchCommented = 0;
    std::memset(c.side, 0, sizeof c.side);
    c.faintSeen = c.introSeen = c.pendingRemark = c.followUpA = c.followUpB = 0;
    c.said34 = c.said59 = c.said177 = c.said74 = c.said155 = 0;
    c.message40State = c.message40First = c.message131Seen = c.message83Seen = c.message35Seen = 0;
    c.message141Flag = 0;
    std::memset(c.statFallSaid, 0, sizeof c.statFallSaid);
}

void Announcer_ResetBattleAndStage() {
    Announcer_ResetBattle();
    Sound_StopStageEvent(0);
}

void Announcer_Silence() {
    CommentaryState& c = C();
    c.sceneCommentary = 0;
    // The queue is emptied here directly because Announcer_ClearQueue returns early once the scene
    // switch is off.
    std::fill(std::begin(c.queue), std::end(c.queue), 0u);
    c.queueWritten = c.queueRead = 0;
}

// Handles at most one entry per call. A pause counts down only while another entry waits: after a
// pause of 3 is read, the next three calls count it down and the fourth reads on. An entry in none
// of the three ranges is skipped. The idle prompts below start only after the end marker has been
// read and while commands are awaited.
void Announcer_PumpQueue() {
    CommentaryState& c = C();
    if (Announcer_IsLive() && c.queueRead < c.queueWritten) {
        if (c.pauseFrames != 0) {
            c.pauseFrames--;
        } else if (AudioDriver_GetLayerSamplesLeft(4, 1, 0) == 0) {
            const uint32_t e = c.queue[c.queueRead % 10];
            if (e >= 1 && e <= 0xFFFF) {
                Announcer_QueueLine(int32_t(e), 0, 127);
            } else if (e >= kCommentPause && e < kCommentPause + 0x10000) {
                c.pauseFrames = int32_t(e & 0xFFFF);
            } else if (e >= kCommentEnd && e < kCommentEnd + 0x10000) {
                c.queueDrained = 1;
            }
            c.queueRead++;
        }
    }
    if (!c.awaitingCommands || !c.queueDrained) {
        return;
    }
    switch (c.idleFrames) {
        case 0: {
            const bool both = c.member[0] != nullptr && c.member[1] != nullptr && c.member[0]->hp != 0 &&
                              c.member[1]->hp != 0;
            // With both members standing and no switch by a move, the first prompt comes on the
            // next call. Otherwise the count jumps to 599, which skips that prompt and reaches the
            // second at 600 two calls later.
            c.idleFrames = both && !c.switchByMove ? 1 : 599;
            break;
        }
        case 1: Announcer_SayLine(0x20E2); c.idleFrames++; break;
        case 600: Announcer_SayLine(0x20E3); c.idleFrames++; break;
        // Going back to 3 rather than 0 repeats the prompts at 600 and 1200 without the opening
        // one.
        case 1200: Announcer_SayLine(0x20E4); c.idleFrames = 3; break;
        default: c.idleFrames++; break;
    }
}

// ---- Progression lists (kept in the comment block; no reaction uses them) ----

namespace {

constexpr int32_t kProgressionRunLimit = 64;  // a run longer than this is cut (a chain that loops)

uint32_t Be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
void PutBe32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

// A node {threshold, set address, next node} at a console address; null when the address does not
// name 12 lifted bytes.
const uint8_t* Node(uint32_t address) {
    const auto* p = static_cast<const uint8_t*>(lift_pointer(address));
    return p != nullptr && lift_bytes_from(p) >= 12 ? p : nullptr;
}

// A set's console address as its offset in the comment block (-1 outside it).
int32_t SetOffset(uint32_t address) {
    const auto* p = static_cast<const uint8_t*>(lift_pointer(address));
    if (p == nullptr || p < AnnouncerCommentTable || p >= AnnouncerCommentTable + kCommentBlockSize) {
        return -1;
    }
    return int32_t(p - AnnouncerCommentTable);
}

}  // namespace

// Follows up to k links and stops early at the last node of the chain. The result can be an
// address Node rejects, since the one it stops on is returned as it is.
uint32_t Announcer_ProgressionNode(uint32_t list, int32_t k) {
    uint32_t address = list;
    for (int32_t i = 0; i < k && i < kProgressionRunLimit; i++) {
        const uint8_t* node = Node(address);
        if (node == nullptr || Be32(node + 8) == 0) {
            break;
        }
        address = Be32(node + 8);
    }
    return address;
}

// The run is the nodes from the cursor up to and including the first with a non-zero threshold.
// With A at threshold 0 and B at 5, a line comes from A or B at random, and the fifth use moves
// the cursor past B. The use count is not reset on moving, so later thresholds count from the very
// first use.
void Announcer_PickFromProgression(uint8_t* cursor) {
    if (cursor == nullptr) {
        return;
    }
    uint32_t run[kProgressionRunLimit];
    int32_t k = 0;
    for (uint32_t address = Be32(cursor + 4); address != 0 && k < kProgressionRunLimit;) {
        const uint8_t* node = Node(address);
        if (node == nullptr) {
            break;
        }
        run[k++] = address;
        if (Be32(node) != 0) {
            break;
        }
        address = Be32(node + 8);
    }
    if (k == 0) {
        return;
    }
    // Each address in the run has already passed Node, so neither this lookup nor the one for the
    // last node gives null.
    const uint8_t* drawn = Node(run[Announcer_Random() % uint32_t(k)]);
    if (const uint32_t set = Be32(drawn + 4); set != 0 && SetOffset(set) >= 0) {
        Announcer_SayFromSet(SetOffset(set));
    }
    const uint32_t uses = Be32(cursor) + 1;
    PutBe32(cursor, uses);
    const uint8_t* last = Node(run[k - 1]);
    if (Be32(last + 8) != 0 && uses >= Be32(last)) {
        PutBe32(cursor + 4, Be32(last + 8));
    }
}

void Announcer_PickFromFirstProgression() {
    // The cursor is the first eight bytes of the comment block itself and is updated in place, so
    // the block has to be writable.
    Announcer_PickFromProgression(AnnouncerCommentTable);
}

uint32_t Announcer_IsRecent(uint32_t line) {
    return IsRecent(line) ? 0 : line;
}

void Announcer_RememberLine(uint32_t line) {
    Remember(line);
}

void Announcer_ForgetRecent(int32_t k) {
    CommentaryState& c = C();
    if (k < 0 || k >= 24) {
        return;
    }
    // Only the entries older than k move, each up one place over the removed one: with k = 2, a,
    // b, c becomes 0, a, b. The 0 in front marks an empty place and is the first to drop out at
    // the next Remember.
    std::memmove(c.recentLines + 1, c.recentLines, sizeof c.recentLines[0] * size_t(k));
    c.recentLines[0] = 0;
}

void Announcer_SwapBytes(uint8_t* a, uint8_t* b) {
    std::swap(*a, *b);
}

// The parties' trace goes to the game's debug print, which prints nothing.
void Announcer_TraceParties() {}
void func_80028CD8() {}
void func_80028CE0() {}
void func_8003155C() {}

void sound_commentary_reset_for_tests() {
    gCommentary = CommentaryState{};
    // Needed after the zero fill because some fields start at other values, such as the stat
    // snapshot. Both switches stay off, so nothing is queued until they are turned on.
    Announcer_ResetBattle();
}
