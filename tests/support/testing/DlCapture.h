#pragma once

// The commands a game routine wrote, as the interpreter would run them, for comparison with the
// expected command words.
//
//   Testing::DlCapture got(start, gGfxWritePos);          // the span the routine wrote
//   EXPECT_TRUE(got.Matches({{0xE7000000, 0}, Testing::AnyPointer(0xFD100000)}));
//
// A capture reads from the start up to the end pointer, or up to the first G_ENDDL when no end is
// given. A G_DL call is followed into the list its second word points at and the capture goes on
// after it when that list ends; a branch (bit 16 of the first word) replaces the rest of the list.
// Neither the G_DL nor the called lists' G_ENDDL is kept, so the capture is in run order. Only the
// low 32 bits of the first word are compared (the upper half is always zero); the second word is
// compared whole unless the expectation takes any pointer there.

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "fast/Gfx.h"

namespace Testing {

struct DlCommand {
    uint32_t w0 = 0;
    uint64_t w1 = 0;
    bool any_w1 = false;  // an expectation only: any second word (a host pointer) matches
};

// An expected command whose second word is a host pointer the test does not know.
inline DlCommand AnyPointer(uint32_t w0) {
    return DlCommand{w0, 0, true};
}

inline std::string DlCommandText(const DlCommand& c) {
    char text[48];
    if (c.any_w1) {
        std::snprintf(text, sizeof text, "%08X <pointer>", c.w0);
    } else if (c.w1 >> 32) {
        std::snprintf(text, sizeof text, "%08X %016" PRIX64, c.w0, c.w1);
    } else {
        std::snprintf(text, sizeof text, "%08X %08X", c.w0, uint32_t(c.w1));
    }
    return text;
}

class DlCapture {
public:
    // A depth bound on G_DL calls and a bound on commands keep a looping list from hanging a test.
    static constexpr int kMaxDepth = 18;
    static constexpr size_t kMaxCommands = 1u << 20;

    enum class Calls { kFollow, kKeep };
    // With Calls::kKeep a G_DL is kept as a command and not followed (for lists whose calls point
    // at what a test cannot read).
    DlCapture(const Gfx* start, const Gfx* end = nullptr, Calls calls = Calls::kFollow) : follow_(calls == Calls::kFollow) {
        Read(start, end, 0);
    }

    // A temporary capture hands its commands over, so that `for (c : DlCapture(...).Commands())`
    // does not iterate a vector that died with the capture.
    const std::vector<DlCommand>& Commands() const& { return commands_; }
    std::vector<DlCommand> Commands() && { return std::move(commands_); }
    size_t size() const { return commands_.size(); }
    const DlCommand& operator[](size_t i) const { return commands_[i]; }
    // True when a list went deeper than kMaxDepth or longer than kMaxCommands.
    bool Truncated() const { return truncated_; }

    // Number of commands with this opcode.
    int Count(uint8_t opcode) const {
        int n = 0;
        for (const DlCommand& c : commands_) {
            n += (c.w0 >> 24) == opcode;
        }
        return n;
    }

    // Compares the whole capture with the expectation; on a mismatch the message names the first
    // command that differs (or the first missing or extra one) with a few of its neighbours.
    ::testing::AssertionResult Matches(const std::vector<DlCommand>& expected) const {
        return MatchesAt(0, expected, true);
    }
    // Compares the commands from index `from` on with the expectation; later commands may follow.
    ::testing::AssertionResult StartsWithAt(size_t from, const std::vector<DlCommand>& expected) const {
        return MatchesAt(from, expected, false);
    }

private:
    static bool Same(const DlCommand& want, const DlCommand& got) {
        return want.w0 == got.w0 && (want.any_w1 || want.w1 == got.w1);
    }

    ::testing::AssertionResult MatchesAt(size_t from, const std::vector<DlCommand>& expected, bool whole) const {
        const size_t have = commands_.size() > from ? commands_.size() - from : 0;
        const size_t n = std::min(have, expected.size());
        size_t i = 0;
        while (i < n && Same(expected[i], commands_[from + i])) {
            i++;
        }
        if (i == expected.size() && (!whole || have == expected.size())) {
            return ::testing::AssertionSuccess();
        }
        auto failure = ::testing::AssertionFailure();
        failure << "first difference at command " << (from + i) << ": ";
        if (i < n) {
            failure << "expected " << DlCommandText(expected[i]) << ", got " << DlCommandText(commands_[from + i]);
        } else if (i < expected.size()) {
            failure << "expected " << DlCommandText(expected[i]) << ", the list ends (" << commands_.size()
                    << " commands)";
        } else {
            failure << "expected the end, got " << DlCommandText(commands_[from + i]) << " ("
                    << commands_.size() << " commands)";
        }
        failure << "\n  written:";
        const size_t first = from + i >= 3 ? from + i - 3 : 0;
        for (size_t k = first; k < commands_.size() && k < from + i + 4; k++) {
            failure << "\n  " << (k == from + i ? "> " : "  ") << k << ": " << DlCommandText(commands_[k]);
        }
        return failure;
    }

    // Reads one list up to its G_ENDDL, its end pointer or a branch (whose list then ends it).
    void Read(const Gfx* cmd, const Gfx* end, int depth) {
        if (depth > kMaxDepth || cmd == nullptr) {
            truncated_ = truncated_ || depth > kMaxDepth;
            return;
        }
        for (; end == nullptr || cmd < end; cmd++) {
            if (commands_.size() >= kMaxCommands) {
                truncated_ = true;
                return;
            }
            const uint32_t w0 = uint32_t(cmd->w0);
            const uint8_t op = uint8_t(w0 >> 24);
            if (op == Fast::G_ENDDL) {
                return;
            }
            if (op == Fast::G_DL && follow_) {
                const Gfx* target = reinterpret_cast<const Gfx*>(uintptr_t(cmd->w1));
                Read(target, nullptr, depth + 1);
                if (truncated_ || (w0 & 0x10000u)) {
                    return;
                }
                continue;
            }
            commands_.push_back(DlCommand{w0, cmd->w1, false});
        }
    }

    std::vector<DlCommand> commands_;
    bool follow_ = true;
    bool truncated_ = false;
};

} // namespace Testing
