/*
 * Records which matrices a game frame loads and turns two such records into blended matrices for
 * the pictures between them. Recording stores just an address and a mixed id per matrix; the
 * matrix itself is read later, in Finish, when the frame is taken or when the next frame begins,
 * so its memory must still hold the frame's values then. A plan pairs the entries of two finished
 * frames group by group, a group being the entries with one id, and decides once per pair whether
 * it can be blended. The replacement maps are then filled from that plan for any fraction without
 * pairing again.
 */
#include "app/FrameRecording.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>

#include "host/runtime/rt_env.h"

namespace {

constexpr uint64_t kGolden = 0x9e3779b97f4a7c15ull;
constexpr uint64_t kMixMultiplier = 0xbf58476d1ce4e5b9ull;
constexpr size_t kQueueFrames = 4;
// Groups larger than this are paired by position, which bounds the quadratic distance loop in
// match_group.
constexpr size_t kPositionOnlyGroup = 96;
constexpr float kAffineEpsilon = 1e-4f;
// Stands for "no neighbour", both as a squared and as a plain distance.
constexpr float kFar = 1e30f;

RtCachedSwitch<bool> g_index_match([] {
    const char* v = rt_env_raw("PORT_INTERP_MATCH");
    return v != nullptr && std::strcmp(v, "index") == 0;
});
RtCachedSwitch<float> g_jump([] {
    const char* v = rt_env_raw("PORT_INTERP_JUMP");
    return v != nullptr ? std::strtof(v, nullptr) : 300.0f;
});
// Text without a leading number still turns the log on: "yes" gives 1, "2" gives 2, "0" gives 0.
RtCachedSwitch<int> g_log([] {
    const char* v = rt_env_raw("PORT_INTERP_LOG");
    if (v == nullptr) {
        return 0;
    }
    char* end = nullptr;
    const long level = std::strtol(v, &end, 10);
    return end == v ? 1 : static_cast<int>(level);
});

// Relaxed order is enough because the flag publishes no other data; the recording itself is
// reached under g_mutex.
std::atomic<bool> g_recording{false};
// The tag words: written and read by the game thread that builds the frame.
uint64_t g_tag_context = 0;
// 0 means no object is being drawn, and interp_record_matrix then leaves the tag out of the id.
uint64_t g_object_tag = 0;

std::mutex g_mutex;  // the current recording and the queue
std::shared_ptr<InterpFrame> g_current;
std::deque<std::shared_ptr<InterpFrame>> g_queue;
uint64_t g_sequence = 0;

float distance3(const float* a, const float* b) {
    const float dx = a[0] - b[0];
    const float dy = a[1] - b[1];
    const float dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

float length3(const float* a) {
    return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
}

bool no_perspective_column(const InterpMatrix& m) {
    return std::fabs(m[3]) < kAffineEpsilon && std::fabs(m[7]) < kAffineEpsilon && std::fabs(m[11]) < kAffineEpsilon;
}

// With element 15 at 1 and no perspective column, elements 12 to 14 are a real position, which the
// distance tests depend on.
bool affine(const InterpMatrix& m) {
    return no_perspective_column(m) && std::fabs(m[15] - 1.0f) < kAffineEpsilon;
}

const float* translation(const InterpMatrix& m) {
    return &m[12];
}

void trace_group(uint64_t id, const InterpFrame& current, const std::vector<int32_t>& cur,
                 const InterpFrame& previous, const std::vector<int32_t>& prev) {
    std::fprintf(stderr, "[interp]   group %016llx: %zu -> %zu matrices, not in the same order:",
                 static_cast<unsigned long long>(id), prev.size(), cur.size());
    for (size_t j = 0; j < cur.size() && j < 6; j++) {
        const float* t = translation(current.entries[static_cast<size_t>(cur[j])].matrix);
        std::fprintf(stderr, " (%.0f %.0f %.0f)", static_cast<double>(t[0]), static_cast<double>(t[1]),
                     static_cast<double>(t[2]));
    }
    std::fprintf(stderr, " was");
    for (size_t i = 0; i < prev.size() && i < 6; i++) {
        const float* t = translation(previous.entries[static_cast<size_t>(prev[i])].matrix);
        std::fprintf(stderr, " (%.0f %.0f %.0f)", static_cast<double>(t[0]), static_cast<double>(t[1]),
                     static_cast<double>(t[2]));
    }
    std::fprintf(stderr, "\n");
}

// The spacing of every matrix of a group: the distance to its nearest other member (kFar alone).
std::vector<float> spacings(const InterpFrame& frame, const std::vector<int32_t>& group) {
    std::vector<float> result(group.size(), kFar);
    for (size_t a = 0; a < group.size(); a++) {
        const float* ta = translation(frame.entries[static_cast<size_t>(group[a])].matrix);
        for (size_t b = 0; b < group.size(); b++) {
            if (a != b) {
                result[a] = std::min(
                    result[a], distance3(ta, translation(frame.entries[static_cast<size_t>(group[b])].matrix)));
            }
        }
    }
    return result;
}

// Pairs the current matrices of one group with the previous ones: match[j] is the index into prev
// (or -1).
void match_group(uint64_t id, const InterpFrame& current, const std::vector<int32_t>& cur,
                 const InterpFrame& previous, const std::vector<int32_t>& prev, std::vector<int32_t>& match,
                 InterpStats& stats) {
    const size_t m = prev.size();
    const size_t n = cur.size();
    // Counted before any early return, so a group whose size changed shows in the statistics
    // whichever way it is paired.
    if (m != n) {
        stats.regrouped++;
    }
    match.assign(n, -1);
    // Does nothing when the counts differ: every match stays -1, since a position says nothing
    // once a member was added or removed.
    auto byPosition = [&] {
        if (m == n) {
            for (size_t j = 0; j < n; j++) {
                match[j] = static_cast<int32_t>(j);
            }
        }
    };
    auto curMatrix = [&](size_t j) -> const InterpMatrix& { return current.entries[static_cast<size_t>(cur[j])].matrix; };
    auto prevMatrix = [&](size_t i) -> const InterpMatrix& {
        return previous.entries[static_cast<size_t>(prev[i])].matrix;
    };
    if (g_index_match.Get()) {
        byPosition();
        return;
    }
    // A lone pair is accepted at any distance; a jump that is too large is refused later by
    // interp_blend_matrix.
    if (m == 1 && n == 1) {
        match[0] = 0;
        return;
    }
    // The first current matrix speaks for its whole group. If it is a projection, its elements 12
    // to 14 are no position to measure by, so the order of recording decides.
    if (!affine(curMatrix(0)) || m > kPositionOnlyGroup || n > kPositionOnlyGroup) {
        byPosition();
        return;
    }
    // Nearest previous matrix of every current one (d1), and the second nearest (d2).
    std::vector<int32_t> nearest(n, -1);
    std::vector<float> d1(n, kFar);
    std::vector<float> d2(n, kFar);
    // Squared distances in the quadratic loop; the two kept are rooted afterwards.
    for (size_t j = 0; j < n; j++) {
        const float* t = translation(curMatrix(j));
        float best = kFar;
        float second = kFar;
        for (size_t i = 0; i < m; i++) {
            const float* u = translation(prevMatrix(i));
            const float dx = t[0] - u[0];
            const float dy = t[1] - u[1];
            const float dz = t[2] - u[2];
            const float d = dx * dx + dy * dy + dz * dz;
            if (d < best) {
                second = best;
                best = d;
                nearest[j] = static_cast<int32_t>(i);
            } else if (d < second) {
                second = d;
            }
        }
        // With a single previous matrix there is no second nearest, and d2 stays kFar, which lets
        // the d2 test below pass.
        d1[j] = best < kFar ? std::sqrt(best) : kFar;
        d2[j] = second < kFar ? std::sqrt(second) : kFar;
    }
    if (m == n) {
        bool inOrder = true;
        for (size_t j = 0; j < n && inOrder; j++) {
            // Order is trusted while each same-position partner is about as close as the nearest
            // one. With d1 = 4 it may be up to 5.5 away, with d1 = 0 up to 0.5; a single member
            // beyond that sends the whole group to nearest matching.
            inOrder = distance3(translation(curMatrix(j)), translation(prevMatrix(j))) <= 1.25f * d1[j] + 0.5f;
        }
        if (inOrder) {
            byPosition();
            return;
        }
    }
    stats.reordered++;
    if (g_log.Get() > 1) {
        trace_group(id, current, cur, previous, prev);
    }
    const std::vector<float> prevSpacing = spacings(previous, prev);
    const std::vector<float> curSpacing = spacings(current, cur);
    std::vector<int32_t> chosen(m, 0);
    for (size_t j = 0; j < n; j++) {
        const int32_t i = nearest[j];
        // The nearest is believed only if the move is less than half of the spacing on both sides
        // and of the distance to the runner-up. With d1 = 3, d2 = 9 and spacings 8 and 7 it is
        // taken (7 > 6, 9 > 6); with a spacing of 5 it is ambiguous. Members at the same spot have
        // spacing 0 and are never matched here.
        if (i >= 0 && std::min(curSpacing[j], prevSpacing[static_cast<size_t>(i)]) > 2 * d1[j] && d2[j] > 2 * d1[j]) {
            match[j] = i;
            chosen[static_cast<size_t>(i)]++;
        } else {
            stats.ambiguous++;
        }
    }
    // If several current matrices claim one previous matrix, all of them lose it. The count is not
    // lowered while matches are dropped, so the later claimants fail the test too.
    for (size_t j = 0; j < n; j++) {
        if (match[j] >= 0 && chosen[static_cast<size_t>(match[j])] > 1) {
            match[j] = -1;
        }
    }
    // Counts the members that pairing by position would have blended with a different partner than
    // the one found here, or where none was found. The scratch statistics keep these trial blends
    // out of the real cut counts.
    if (m == n) {
        for (size_t j = 0; j < n; j++) {
            if (match[j] != static_cast<int32_t>(j)) {
                InterpMatrix out;
                InterpStats scratch;
                if (interp_blend_matrix(prevMatrix(j), curMatrix(j), 0.5f, out, scratch)) {
                    stats.misindexed++;
                }
            }
        }
    }
}

}  // namespace

// Each step is reversible, so different inputs give different outputs. 0 maps to 0, which is why
// callers run values through interp_combine first.
uint64_t interp_mix(uint64_t x) {
    const uint64_t y = (x ^ (x >> 31)) * kMixMultiplier;
    return y ^ (y >> 29);
}

// Not symmetric in h and v, so the order in which values are folded in matters. The added constant
// makes even two zeros give a non-zero result.
uint64_t interp_combine(uint64_t h, uint64_t v) {
    return h ^ (v + kGolden + (h << 6) + (h >> 2));
}

InterpMatrix interp_convert_matrix(const void* fixedPoint) {
    uint32_t words[16];
    // Copying the 64 bytes puts no alignment demand on the source address.
    std::memcpy(words, fixedPoint, sizeof words);
    InterpMatrix m{};
    for (size_t n = 0; n < 16; n++) {
        const uint32_t shift = (n & 1) == 0 ? 16 : 0;
        const uint32_t whole = (words[n / 2] >> shift) & 0xFFFF;
        const uint32_t fraction = (words[8 + n / 2] >> shift) & 0xFFFF;
        // The halves are joined before the signed conversion, so the sign covers the fraction too:
        // whole 1 with fraction 0x8000 gives 1.5, whole 0xFFFF with fraction 0x8000 gives -0.5.
        m[n] = static_cast<float>(static_cast<int32_t>(whole << 16 | fraction)) * (1.0f / 65536.0f);
    }
    return m;
}

// Reads every recorded address, so it must run before that memory is reused. A second call finds
// no raw tags and changes nothing.
void InterpFrame::Finish() {
    std::unordered_map<uint64_t, int32_t> seen;
    entries.reserve(entries.size() + rawTags.size());
    for (const auto& [address, id] : rawTags) {
        InterpEntry entry;
        entry.address = address;
        entry.id = id;
        entry.occurrence = seen[id]++;
        entry.matrix = interp_convert_matrix(reinterpret_cast<const void*>(address));
        auto& group = groups[id];
        // The index is taken before the entry is appended, so it is the place the entry is about
        // to get. Groups therefore list their members in recording order, which pairing by
        // position relies on.
        group.push_back(static_cast<int32_t>(entries.size()));
        entries.push_back(entry);
    }
    rawTags.clear();
}

void interp_set_recording(bool enabled) {
    g_recording.store(enabled, std::memory_order_relaxed);
}

bool interp_recording() {
    return g_recording.load(std::memory_order_relaxed);
}

int interp_log_level() {
    return g_log.Get();
}

void interp_begin_frame(const void* displayList) {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // The previous frame was not taken yet, so its matrices are read now, before the game
        // builds the next one. A frame without any tags is dropped, and taking its list later
        // gives nothing.
        if (g_current && !g_current->rawTags.empty()) {
            g_current->Finish();
            g_queue.push_back(std::move(g_current));
            while (g_queue.size() > kQueueFrames) {
                g_queue.pop_front();
            }
        }
        g_current.reset();
        if (interp_recording()) {
            g_current = std::make_shared<InterpFrame>();
            g_current->groups.max_load_factor(1.0f);
            g_current->displayList = displayList;
            g_current->sequence = ++g_sequence;
        }
    }
    // Tags left from the end of the last frame would otherwise change the ids of the first
    // matrices of this one and break their pairing.
    g_tag_context = 0;
    g_object_tag = 0;
}

void interp_set_tag_context(uint64_t value) {
    g_tag_context = value;
}

// The pointer's value is part of the tag, so an object pairs with itself across frames only while
// it stays at the same address with the same a and b.
void interp_set_object_tag(const void* pointer, uint64_t a, uint32_t b) {
    if (pointer == nullptr) {
        g_object_tag = 0;
        return;
    }
    const uint64_t p = reinterpret_cast<uint64_t>(pointer);
    g_object_tag = interp_mix(interp_combine(interp_mix(interp_combine(interp_mix(interp_combine(1, p)), a)), b));
}

void interp_record_matrix(const void* matrix, uint64_t id) {
    const auto address = reinterpret_cast<uint64_t>(matrix);
    if (address < (uint64_t{1} << 32) || !interp_recording()) {
        return;
    }
    uint64_t mixed = interp_mix(interp_combine(interp_mix(interp_combine(0, id)), g_tag_context));
    if (g_object_tag != 0) {
        mixed = interp_mix(interp_combine(mixed, g_object_tag));
    }
    std::lock_guard<std::mutex> lock(g_mutex);
    // The flag may have been turned on in the middle of a frame; without a recording begun by
    // interp_begin_frame the matrix is ignored.
    if (g_current) {
        g_current->rawTags.emplace_back(address, mixed);
    }
}

std::shared_ptr<InterpFrame> interp_take_frame(const void* displayList) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_current && g_current->displayList == displayList) {
        std::shared_ptr<InterpFrame> frame = std::move(g_current);
        g_current.reset();
        frame->Finish();
        // Everything in the queue was begun before the current recording, so it is all older and
        // goes.
        g_queue.clear();
        return frame;
    }
    // Searched from the newest, because a display-list buffer can appear in the queue more than
    // once. With lists A, B, A queued, taking A returns the last and empties the queue; taking B
    // drops the first two and keeps the last A.
    for (size_t k = g_queue.size(); k-- > 0;) {
        if (g_queue[k]->displayList == displayList) {
            std::shared_ptr<InterpFrame> frame = g_queue[k];
            g_queue.erase(g_queue.begin(), g_queue.begin() + static_cast<std::ptrdiff_t>(k) + 1);
            return frame;
        }
    }
    return nullptr;
}

// No refusal depends on x, so a pair that blends at one fraction blends at all of them. After a
// refusal out may be partly written and must not be used.
bool interp_blend_matrix(const InterpMatrix& previous, const InterpMatrix& current, float x, InterpMatrix& out,
                         InterpStats& stats) {
    // Equal matrices need no blend; this returns false without counting a cut.
    if (std::memcmp(previous.data(), current.data(), sizeof(InterpMatrix)) == 0) {
        return false;
    }
    const bool previousAffine = affine(previous);
    if (no_perspective_column(current)) {
        const bool currentAffine = std::fabs(current[15] - 1.0f) < kAffineEpsilon;
        if (previousAffine != currentAffine) {
            return false;
        }
        if (currentAffine) {
            // Direction and length of each row are blended separately. Blending the elements alone
            // would shrink a turning row: two unit rows 40 degrees apart would be only 0.94 long
            // halfway.
            for (size_t r = 0; r < 3; r++) {
                const float* a = &previous[4 * r];
                const float* b = &current[4 * r];
                float* o = &out[4 * r];
                const float la = length3(a);
                const float lb = length3(b);
                // A row this short has no usable direction to divide out, so its elements are
                // blended directly.
                if (la < 1e-6f || lb < 1e-6f) {
                    for (size_t c = 0; c < 3; c++) {
                        o[c] = a[c] + (b[c] - a[c]) * x;
                    }
                    continue;
                }
                float ua[3];
                float ub[3];
                for (size_t c = 0; c < 3; c++) {
                    ua[c] = a[c] / la;
                    ub[c] = b[c] / lb;
                }
                // A dot product of unit rows below 0.5 means a turn of more than 60 degrees.
                if (ua[0] * ub[0] + ua[1] * ub[1] + ua[2] * ub[2] < 0.5f) {
                    stats.cuts++;
                    stats.turn++;
                    return false;
                }
                float d[3];
                for (size_t c = 0; c < 3; c++) {
                    d[c] = ua[c] + (ub[c] - ua[c]) * x;
                }
                const float ld = length3(d);
                const float scale = (la + (lb - la) * x) / (ld > 0 ? ld : 1.0f);
                for (size_t c = 0; c < 3; c++) {
                    o[c] = d[c] * scale;
                }
            }
            const float* ta = translation(previous);
            const float* tb = translation(current);
            const float t = distance3(ta, tb);
            stats.maxMove = std::max(stats.maxMove, t);
            // Both limits must be passed, so a large move far from the origin still blends. With
            // the limit at 300, going from 1000 to 1400 along an axis moves 400, under half of
            // 1400, and blends; going from 100 to 500 also moves 400, over half of 500, and is a
            // cut.
            if (t > g_jump.Get() && t > 0.5f * std::max(length3(ta), length3(tb))) {
                stats.cuts++;
                stats.move++;
                if (g_log.Get() > 1) {
                    std::fprintf(stderr, "[interp]   jump %.1f from %.1f %.1f %.1f to %.1f %.1f %.1f\n",
                                 static_cast<double>(t), static_cast<double>(ta[0]), static_cast<double>(ta[1]),
                                 static_cast<double>(ta[2]), static_cast<double>(tb[0]), static_cast<double>(tb[1]),
                                 static_cast<double>(tb[2]));
                }
                return false;
            }
            for (size_t c = 0; c < 3; c++) {
                out[12 + c] = ta[c] + (tb[c] - ta[c]) * x;
            }
            for (size_t e : {3u, 7u, 11u, 15u}) {
                out[e] = current[e];
            }
            return true;
        }
    } else if (previousAffine) {
        return false;
    }
    // Neither is affine: a projection.
    if (std::fabs(current[0] - previous[0]) > 0.5f * std::max(std::fabs(current[0]), std::fabs(previous[0])) ||
        std::fabs(current[5] - previous[5]) > 0.5f * std::max(std::fabs(current[5]), std::fabs(previous[5]))) {
        // One refused projection is enough for interp_build_plan to call the whole frame a scene
        // cut.
        stats.cuts++;
        stats.projection++;
        return false;
    }
    for (size_t e = 0; e < 16; e++) {
        out[e] = previous[e] + (current[e] - previous[e]) * x;
    }
    return true;
}

// The counters are added to, and the scene-cut rule reads their totals, so stats should come in
// fresh for each pair of frames.
void interp_build_plan(const InterpFrame& current, const InterpFrame& previous, InterpBlendPlan& plan,
                       InterpStats& stats) {
    // partner[e]: the previous frame's entry paired with current entry e, or -1.
    std::vector<int32_t> partner(current.entries.size(), -1);
    std::vector<int32_t> match;
    for (const auto& [id, cur] : current.groups) {
        auto found = previous.groups.find(id);
        if (found == previous.groups.end()) {
            continue;
        }
        const std::vector<int32_t>& prev = found->second;
        match_group(id, current, cur, previous, prev, match, stats);
        for (size_t j = 0; j < cur.size(); j++) {
            if (match[j] >= 0) {
                partner[static_cast<size_t>(cur[j])] = prev[static_cast<size_t>(match[j])];
            }
        }
    }
    plan.clear();
    plan.reserve(current.entries.size());
    for (size_t e = 0; e < current.entries.size(); e++) {
        const InterpEntry& entry = current.entries[e];
        stats.mats++;
        InterpBlendRecord record;
        record.address = entry.address;
        record.previous = entry.matrix;
        record.current = entry.matrix;
        if (partner[e] >= 0) {
            stats.matched++;
            record.previous = previous.entries[static_cast<size_t>(partner[e])].matrix;
            InterpMatrix out;
            // The halfway blend is a trial whose result is thrown away; it settles blendable and
            // counts the cuts once, however many pictures are drawn from the plan.
            record.blendable = interp_blend_matrix(record.previous, record.current, 0.5f, out, stats) ? 1 : 0;
        }
        plan.push_back(record);
    }
    // Besides a projection change, a third of the pairs refused or less than half of the matrices
    // paired makes a cut: 4 cuts among 12 pairs do, 3 do not; 4 pairs among 10 matrices do, 5 do
    // not. The minimum counts keep a few odd matrices in a small frame from deciding.
    const bool cut = stats.projection > 0 || (stats.matched >= 4 && 3 * stats.cuts >= stats.matched) ||
                     (stats.mats >= 8 && 2 * stats.matched < stats.mats);
    stats.sceneCut = cut ? 1 : 0;
    stats.blended = 0;
    // A cut clears every record, so each picture shows the current matrices and nothing slides
    // between two unrelated scenes.
    for (InterpBlendRecord& record : plan) {
        if (cut) {
            record.blendable = 0;
        }
        stats.blended += record.blendable;
    }
}

namespace {

void fill_replacements(const InterpBlendPlan& plan, float x, Fast::MatrixReplacements& map) {
    InterpStats scratch;
    for (const InterpBlendRecord& record : plan) {
        // Records with the same address share one map value, and the later record in the plan
        // wins.
        InterpMatrix& value = map[record.address];
        if (x >= 1.0f || record.blendable == 0 ||
            !interp_blend_matrix(record.previous, record.current, x, value, scratch)) {
            value = record.current;
        }
    }
}

}  // namespace

void interp_build_replacements(const InterpBlendPlan& plan, float x, Fast::MatrixReplacements& map) {
    // The pictures of a series share their plan: the map the previous picture left keeps its
    // entries and only their values change. Keys of another plan show in the size.
    if (map.size() != plan.size()) {
        map.clear();
        map.reserve(plan.size());
    }
    fill_replacements(plan, x, map);
    // The old map had the right size but other keys. With A, B, C left over and a plan of A, B, D
    // the fill makes four entries for three records, so the map is rebuilt to get rid of C.
    if (map.size() != plan.size()) {
        map.clear();
        map.reserve(plan.size());
        fill_replacements(plan, x, map);
    }
}

void interp_recording_reset_for_tests() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_recording.store(false);
    g_current.reset();
    g_queue.clear();
    g_sequence = 0;
    g_tag_context = 0;
    g_object_tag = 0;
}
