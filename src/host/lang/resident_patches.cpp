// The boot step's patches of the resident data (comment lists, name orders, character table) and
// the merge of another language's announcer comment lists into the game's table.
#include <cstdio>
#include <cstdlib>

#include "host/lang/lang.h"
#include "host/lang/lang_internal.h"

namespace {

constexpr uint32_t kListsStart = 16;
constexpr uint32_t kMaxCount = 32;

// start is the byte offset of the list's 16-bit count; capacity is how many 16-bit values fit
// after it, padding included.
struct CommentList {
    uint32_t start;
    uint32_t count;
    uint32_t capacity;
};

// Empty means that no US table has been saved yet.
std::vector<uint8_t>& us_comments() {
    static std::vector<uint8_t> copy;
    return copy;
}

// The lists from byte 16 on: a count of 0 or above 32 ends them, and so does a list that would
// reach past the table's end.
std::vector<CommentList> parse_lists(const uint8_t* table) {
    std::vector<CommentList> lists;
    uint32_t start = kListsStart;
    while (start + 2 <= kCommentTableSize) {
        const uint32_t count = lang_be16(table + start);
        if (count == 0 || count > kMaxCount || start + 2 + 2 * count > kCommentTableSize) {
            break;
        }
        // Lists are padded to four bytes. A count of 2 takes (2 + 4 + 3) & ~3 = 8 bytes, which
        // leaves room for 8 / 2 - 1 = 3 values.
        const uint32_t size = (2 + 2 * count + 3) & ~3u;
        lists.push_back({start, count, size / 2 - 1});
        start += size;
    }
    return lists;
}

}  // namespace

// Gives each list of the game's table the values of the other table's list that shares the most
// with it. Lists are rewritten in place, so their offsets stay the same. Both tables are parsed
// before the first write, because a count set to 0 would end a later parse.
void lang_merge_announcer_comments(uint8_t* game, const uint8_t* other, const char* name) {
    const auto ours = parse_lists(game);
    const auto theirs = parse_lists(other);
    int without_line = 0;
    int shortened = 0;
    for (const CommentList& list : ours) {
        const CommentList* best = nullptr;
        uint32_t best_score = 0;
        for (const CommentList& candidate : theirs) {
            uint32_t score = 0;
            for (uint32_t i = 0; i < list.count; i++) {
                const uint16_t v = lang_be16(game + list.start + 2 + 2 * i);
                for (uint32_t j = 0; j < candidate.count; j++) {
                    score += lang_be16(other + candidate.start + 2 + 2 * j) == v ? 1 : 0;
                }
            }
            const auto distance = [&list](const CommentList* c) {
                return std::llabs(int64_t(c->start) - int64_t(list.start));
            };
            // On equal scores the list at the nearer offset wins. best is set whenever
            // distance(best) is evaluated, since a tie above 0 needs an earlier match.
            if (score > best_score || (score == best_score && score > 0 && distance(&candidate) < distance(best))) {
                best = &candidate;
                best_score = score;
            }
        }
        if (best == nullptr) {
            // No shared value at all: the count becomes 0 and the old values stay behind it.
            lang_put_be16(game + list.start, 0);
            without_line++;
            continue;
        }
        if (list.capacity < best->count) {
            shortened++;
        }
        // Clears the count and the full capacity, so no old value remains after a shorter list:
        // capacity 3 clears 8 bytes.
        std::memset(game + list.start, 0, 2 * (size_t(list.capacity) + 1));
        const uint32_t count = std::min(list.capacity, best->count);
        lang_put_be16(game + list.start, uint16_t(count));
        std::memcpy(game + list.start + 2, other + best->start + 2, 2 * size_t(count));
    }
    if (without_line > 0 || shortened > 0) {
        std::fprintf(stderr, "[language] announcer comments: %d US lists have no %s line, %d lists shortened\n",
                     without_line, name, shortened);
    }
}

const std::vector<uint8_t>& lang_us_comment_table() {
    return us_comments();
}

// Writes the US comment table back over the game's and merges the desired announcer slot's
// lists into it; nothing before the US table was saved.
void lang_restore_announcer_comments() {
    auto* table = static_cast<uint8_t*>(lang_pointer(kCommentTableAddress));
    const auto& us = us_comments();
    if (table == nullptr || us.empty()) {
        return;
    }
    // Each merge starts from the US lists. Matching against an already merged table would compare
    // with another language's values and lose what was cut.
    std::memcpy(table, us.data(), kCommentTableSize);
    const int slot = announcer_desired_slot();
    if (slot >= 0 && announcer_slot_comments(slot).size() >= kCommentTableSize) {
        lang_merge_announcer_comments(table, announcer_slot_comments(slot).data(), announcer_slot_code(slot).c_str());
    }
}

// The US table must be saved before the restore, which does nothing without it. It is saved once,
// so a later call cannot take a merged table for the US one.
void lang_patch_resident_data() {
    if (const auto* table = static_cast<const uint8_t*>(lang_pointer(kCommentTableAddress));
        table != nullptr && us_comments().empty()) {
        us_comments().assign(table, table + kCommentTableSize);
    }
    lang_restore_announcer_comments();
    lang_apply_name_orders();
    const LanguageRomInfo* rom = lang_rom_info();
    if (rom == nullptr) {
        // Without a language ROM the character map is applied just for a chosen text language;
        // with one, the game's pointer is set to that ROM's own table.
        if (!lang_chosen_text_code().empty()) {
            lang_apply_char_map();
        }
        return;
    }
    auto* pointer = static_cast<uint8_t**>(lang_pointer(kCharTablePointerAddress));
    auto* table = static_cast<uint8_t*>(lang_pointer(rom->char_table));
    if (pointer != nullptr && table != nullptr) {
        *pointer = table;
    }
}

void lang_resident_reset() {
    us_comments().clear();
}
