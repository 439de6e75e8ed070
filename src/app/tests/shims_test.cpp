/*
 * Checks the port_* replacements and the MIO0 decompressor against fixed answers, the host's maths
 * library and small blocks put together by hand. Most tests call a function directly; the print
 * test collects output through a callback into a Sink, and the decompressor test gets its input
 * from block, which lays out header and streams. The audio switch is remembered within a process,
 * so its cases each run in a forked child that reports through its exit code.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/Shims.h"

namespace {

TEST(TrigShimTest, EdgeValues) {
    EXPECT_EQ(port_sinf(1e-9f), 1e-9f);
    EXPECT_EQ(port_sinf(-1e-9f), -1e-9f);
    // Arguments this large, and infinity, give 0 from both functions, so here even the cosine is
    // no longer a cosine. NaN is passed through instead.
    EXPECT_EQ(port_sinf(1e9f), 0.0f);
    EXPECT_EQ(port_cosf(1e9f), 0.0f);
    EXPECT_EQ(port_cosf(0.0f), 1.0f);
    EXPECT_EQ(port_sinf(INFINITY), 0.0f);
    EXPECT_TRUE(std::isnan(port_sinf(NAN)));
    EXPECT_TRUE(std::isnan(port_cosf(NAN)));
    EXPECT_EQ(port_sinf(0.0f), 0.0f);
}

// Each of the three argument ranges of the sine and the cosine's reduction stay within a few
// float steps of the exact value; a wrong digit in any constant moves them further.
TEST(TrigShimTest, SweepStaysCloseToTheHostLibrary) {
    double worst_sin = 0, worst_cos = 0;
    for (int i = -200000; i <= 200000; ++i) {
        const float x = static_cast<float>(i) * 0.00091f;  // about -182 to 182
        // The reference is computed in double from the same float x, so rounding of the step does
        // not count as an error of the shim.
        worst_sin = std::max(worst_sin, std::fabs(double(port_sinf(x)) - std::sin(double(x))));
        worst_cos = std::max(worst_cos, std::fabs(double(port_cosf(x)) - std::cos(double(x))));
    }
    // Near zero an absolute limit says little: at 1/4096 an error of 2.5e-7 would be about 0.1
    // percent. So the ratio is checked here, at steps of one percent.
    for (float x = 1.0f / 4096; x < 0.6f; x *= 1.01f) {  // the polynomial-only range, relative error
        EXPECT_NEAR(port_sinf(x) / std::sin(double(x)), 1.0, 2.5e-7) << x;
    }
    EXPECT_LT(worst_sin, 2.5e-7);
    EXPECT_LT(worst_cos, 2.5e-7);
    EXPECT_EQ(port_sinf(-1.25f), -port_sinf(1.25f));
    EXPECT_EQ(port_cosf(-1.25f), port_cosf(1.25f));
}

TEST(MemoryShimTest, CopiesClearsAndCompares) {
    char buf[16] = "abcdefghij";
    // A plain forward byte copy would overwrite its own source and give "abababahij"; the expected
    // text needs overlap handled as memmove does.
    port_bcopy(buf, buf + 2, 5);  // overlapping, source first
    EXPECT_STREQ(buf, "ababcdehij");
    port_bcopy_alt(buf + 2, buf, 3);
    EXPECT_STREQ(buf, "abcbcdehij");

    char z[4] = {1, 2, 3, 4};
    // A negative length must clear nothing. Taken as an unsigned size it would be enormous.
    port_bzero(z, -5);
    EXPECT_EQ(z[0], 1);
    port_bzero(z, 2);
    EXPECT_EQ(z[1], 0);
    EXPECT_EQ(z[2], 3);
    port_bzero_memset(z, 4);
    EXPECT_EQ(z[3], 0);

    EXPECT_EQ(port_bcmp("abc", "abd", 3), 1);
    // port_bcmp answers 1 for a difference in either direction, while port_memcmp_n below keeps
    // the sign of the ordering.
    EXPECT_EQ(port_bcmp("abz", "abd", 3), 1) << "not the byte difference";
    EXPECT_EQ(port_bcmp("abc", "abd", 2), 0);
    EXPECT_LT(port_memcmp_n("abc", "abd", 3), 0);
    EXPECT_GT(port_memcmp_n("abz", "abd", 3), 0);
}

struct Sink {
    std::string text;
    int calls = 0;
};
// The print core passes its first argument through untouched, so the Sink travels as a char
// pointer. The callback returns that pointer for the core to carry on with, and takes the length
// from the parameter, not from a terminator.
char* sink_out(char* arg, const char* text, size_t length) {
    auto* s = reinterpret_cast<Sink*>(arg);
    s->text.append(text, length);
    ++s->calls;
    return arg;
}
int call_core(Sink* s, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    const int n = port_printf_core(sink_out, reinterpret_cast<char*>(s), fmt, ap);
    va_end(ap);
    return n;
}

TEST(PrintfShimTest, ClampsLongResults) {
    Sink s;
    EXPECT_EQ(call_core(&s, "%d-%s", 42, "x"), 4);
    EXPECT_EQ(s.text, "42-x");
    Sink big;
    const std::string long_text(2000, 'q');
    // Output stops at 1023 characters. The return value is the shortened length, not the 2000 that
    // snprintf would report, and the text arrives in one call.
    EXPECT_EQ(call_core(&big, "%s", long_text.c_str()), 1023);
    EXPECT_EQ(big.calls, 1);
    EXPECT_EQ(big.text, std::string(1023, 'q'));
}

// Builds a block from its flag bits, back-reference stream and byte stream.
std::vector<uint8_t> block(uint32_t size, const std::vector<uint32_t>& flags, const std::vector<uint8_t>& refs,
                           const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> b = {'M', 'I', 'O', '0'};
    auto put = [&](uint32_t v) {
        // Highest byte first: the header and flag words are big-endian whatever the host is.
        for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(v >> s));
    };
    // The header takes 16 bytes: magic, size and the two stream offsets. With one flag word and
    // one two-byte reference, references start at 20 and plain bytes at 22.
    const uint32_t refs_at = 16 + 4 * static_cast<uint32_t>(flags.size());
    put(size);
    put(refs_at);
    put(refs_at + static_cast<uint32_t>(refs.size()));
    for (uint32_t f : flags) put(f);
    b.insert(b.end(), refs.begin(), refs.end());
    b.insert(b.end(), bytes.begin(), bytes.end());
    return b;
}

TEST(DecompressTest, Vectors) {
    struct Case {
        const char* name;
        std::vector<uint8_t> block;
        std::string want;  // '.' marks destination bytes left untouched
    };
    std::string forty;
    for (int i = 0; i < 40; ++i) forty.push_back(static_cast<char>('A' + i % 26));
    // Flag bits are used from the top; 1 copies a byte, 0 takes a reference whose high four bits
    // are the length less 2 and low twelve the distance less 1. 0x4001 copies 6 bytes from 2 back,
    // turning "ab" into "abababab". A length field of 0 takes a further byte and adds 18, so 0xFF
    // gives 273.
    const Case cases[] = {
        {"literals", block(3, {0xE0000000u}, {}, {'a', 'b', 'c'}), "abc."},
        {"long run from an extra byte", block(19, {0x80000000u}, {0x00, 0x00}, {'x', 0x00}), std::string(19, 'x') + "."},
        {"overlap repeats the pattern", block(8, {0xC0000000u}, {0x40, 0x01}, {'a', 'b'}), "abababab."},
        {"stops at the size mid-copy", block(5, {0xC0000000u}, {0x40, 0x01}, {'a', 'b'}), "ababa...."},
        {"flag words continue after 32 bits", block(40, {0xFFFFFFFFu, 0xFF000000u}, {},
                                                    std::vector<uint8_t>(forty.begin(), forty.end())), forty + "."},
        {"longest extra length", block(274, {0x80000000u}, {0x00, 0x00}, {'y', 0xFF}), std::string(274, 'y') + "."},
        {"empty block writes nothing", block(0, {0}, {}, {}), "...."},
        {"reference before the start reads zeros", block(3, {0x80000000u}, {0x10, 0x04}, {'z'}),
         std::string("z\0\0.", 4)},
    };
    for (const auto& c : cases) {
        // Filled with dots beforehand, so a byte written past the block's size shows up as a
        // changed dot.
        std::string dst(c.want.size(), '.');
        mio0_decompress(c.block.data(), dst.data());
        EXPECT_EQ(dst, c.want) << c.name;
    }

    // A reference 4096 bytes back: 4096 distinct-ish literals, then a copy of the first three.
    std::vector<uint8_t> lits(4096);
    // The i / 256 term matters: 7 * i alone repeats every 256 bytes, and a distance wrong by a
    // multiple of 256 would then go unnoticed.
    for (size_t i = 0; i < lits.size(); ++i) lits[i] = static_cast<uint8_t>(i * 7 + i / 256);
    std::vector<uint32_t> flags(129, 0xFFFFFFFFu);
    flags[128] = 0x00000000u;  // bit 4096 is a back-reference
    // 128 full flag words cover the 4096 literals. 0x1FFF then means length 3 at distance 4096,
    // the furthest twelve bits can reach, for 4099 bytes in total.
    const auto far = block(4099, flags, {0x1F, 0xFF}, lits);
    std::vector<uint8_t> out(4099);
    mio0_decompress(far.data(), out.data());
    EXPECT_EQ(std::memcmp(out.data(), lits.data(), 4096), 0);
    EXPECT_EQ(out[4096], lits[0]);
    EXPECT_EQ(out[4098], lits[2]);
}

TEST(SmallShimTest, FixedAnswers) {
    EXPECT_EQ(port_stub_return_one(0x12345), 1);
    char buf[4] = "abc";
    // Returns 0 and leaves the buffer as it was, terminator included.
    EXPECT_EQ(port_planner_state_dump(buf, sizeof buf), 0u);
    EXPECT_STREQ(buf, "abc");
    auto* a = static_cast<uint8_t*>(port_phys_to_host(0xA4400010u));
    // Both addresses reach the same word: the top bits 0xA4000000 are dropped and the two lowest
    // are cleared, so 0x13 becomes 0x10.
    EXPECT_EQ(a, static_cast<uint8_t*>(port_phys_to_host(0x00400013u)));
    EXPECT_EQ(a - static_cast<uint8_t*>(port_phys_to_host(0)), 0x400010);
    EXPECT_EQ(*reinterpret_cast<uint32_t*>(a), 0u) << "registers read as 0";
}

// Read once; read again only after the tests' reset of the switches.
TEST(SmallShimTest, AudioSwitchIsReadOnce) {
    struct Case {
        const char* value;  // null: unset
        bool enabled;
    } cases[] = {{nullptr, true}, {"0", false}, {"0ff", false}, {"1", true}, {"", true}};
    // Only a leading 0 switches audio off, so "0ff" does and an empty value does not.
    for (const auto& c : cases) {
        // A child per case keeps the changed variable and the remembered answer out of the test
        // process.
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            if (c.value) setenv("PORT_AUDIO", c.value, 1); else unsetenv("PORT_AUDIO");
            const bool first = port_audio_enabled();
            // Flips the variable to the opposite of the first answer: the old answer must hold
            // until the reset and the new one must show after it.
            setenv("PORT_AUDIO", first ? "0" : "1", 1);
            const bool kept = port_audio_enabled() == first;
            rt_env_reset_for_tests();
            // _exit skips the exit handlers and the flushing of buffers copied from the parent,
            // which could otherwise print test output twice.
            _exit(first == c.enabled && kept && port_audio_enabled() == !first ? 0 : 1);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << (c.value ? c.value : "(unset)");
    }
}

}  // namespace
