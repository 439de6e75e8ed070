/*
 * Feeds many inputs to the fuzz entry point within an ordinary test: first each corpus file as it
 * is, then 4000 rounds that take turns between strings glued from template fragments and mutated
 * corpus files. Nothing is compared, so the test passes as long as no input crashes the process or
 * lets an exception out.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../fuzz/fuzz_entry.h"

namespace {

// Deterministic stand-in for the fuzzer under compilers without libFuzzer: the seed corpus, then
// random token soup and mutations of the seeds, through the same entry point.
struct Rng {
    // Must not be zero: the shifts and xors in Next would then give zero for ever.
    std::uint64_t state;
    std::uint64_t Next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }
    std::size_t Below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(Next() % n); }
};

std::vector<std::string> Seeds() {
    std::vector<std::string> seeds;
    // The order of a directory listing is unspecified, so the same random numbers may pick other
    // seeds on another machine.
    for (const auto& entry : std::filesystem::directory_iterator(FACET_FUZZ_CORPUS)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        seeds.push_back(s.str());
    }
    return seeds;
}

const char* const kPieces[] = {"@if(", "@elseif(", "@else", "@end", "@for(", "@include(", "@{",
    "}", "(", ")", "[", "]", "\n", " ", "\r\n", "@", "\"a\"", "\"", "o_fog", "o_clamp", "o_c", "o_f",
    "n", "i", " in ", "0", "1", "2", "..", "==", "=", "!", "&&", "||", "+", "-", "*", "/", ",",
    "if ", " then ", " else ", "cat(", "id(", "touch(", "nothing(", "2.5", "\0", "a", "x"};

void Feed(const std::string& s) {
    facet::fuzz::RunOne(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
}

TEST(FuzzStream, SeedsRandomAndMutatedInputs) {
    const std::vector<std::string> seeds = Seeds();
    ASSERT_FALSE(seeds.empty());
    for (const auto& seed : seeds) {
        Feed(seed);
    }
    Rng rng{0x9E3779B97F4A7C15ull};
    const std::size_t pieceCount = std::size(kPieces);
    for (int round = 0; round < 4000; ++round) {
        std::string input;
        if (round % 2 == 0) {
            const std::size_t n = 1 + rng.Below(40);
            for (std::size_t i = 0; i < n; ++i) {
                const char* piece = kPieces[rng.Below(pieceCount)];
                // The "\0" piece looks like an empty C string, so it is recognised by its first
                // character and added as a real NUL byte.
                input += *piece == '\0' ? std::string(1, '\0') : std::string(piece);
            }
        } else {
            input = seeds[rng.Below(seeds.size())];
            const std::size_t edits = 1 + rng.Below(6);
            for (std::size_t e = 0; e < edits; ++e) {
                // The extra 1 allows a position at the very end, which insert and erase accept;
                // only the overwrite below has to exclude it.
                const std::size_t at = rng.Below(input.size() + 1);
                switch (rng.Below(4)) {
                case 0: input.insert(at, kPieces[rng.Below(pieceCount)]); break;
                case 1: input.erase(at, rng.Below(8)); break;
                case 2:
                    if (at < input.size()) {
                        input[at] = static_cast<char>(rng.Next());
                    }
                    break;
                default: {
                    const std::string& other = seeds[rng.Below(seeds.size())];
                    // For an empty seed Below gives 0, which substr still accepts.
                    const std::size_t from = rng.Below(other.size());
                    input.insert(at, other.substr(from, rng.Below(64)));
                    break;
                }
                }
            }
        }
        Feed(input);
    }
}

} // namespace
