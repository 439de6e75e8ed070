// Graphics benchmark: one menu screen's display list on the main game thread (the frame begin and
// end, a 14-node UI tree, a window, 600 glyphs of tagged text and 20 debug texts) in microseconds
// and commands, against a plain loop writing as many commands; and the hue shift per pixel.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/text.h"
#include "graphics/ui.h"
#include "graphics/utilities.h"
#include "graphics/vectors.h"
#include "graphics/window.h"
#include "kernel/boot.h"
#include "kernel/game_os.h"
#include "kernel/heap.h"
#include "host/address/link_tables.h"
#include "host/runtime/cart_rom.h"
#include "host/runtime/cont.h"
#include "synth_cart/Formats.h"
#include "game_testing/bench_boot.h"
#include "game_testing/game_thread_jobs.h"
#include "testing/BenchSmoke.h"

namespace {

using GameTesting::RunOnGame;
using GameTesting::Seconds;



// The character map and six fonts where the cartridge keeps them: 96 glyphs, printable ASCII.
std::vector<uint8_t> CartImage() {
    // Zero-filled, so every byte outside the two regions copied in below reads as 0. The size must
    // reach past the end of both copies, because the `memcpy` calls check no bounds.
    std::vector<uint8_t> image(0x480000, 0);
    SynthCart::CharMap map;
    map.glyph_count = 96;
    // Entry i holds i itself, not a character code, so the map is the identity over its 96 glyphs.
    for (int i = 0; i < 96; i++) {
        map.ascii.push_back(uint8_t(i));
    }
    const SynthCart::Bytes file = SynthCart::CharMapFile(map);
    std::memcpy(image.data() + 0x437670, file.data(), file.size());
    const uint16_t sizes[6][2] = {{16, 10}, {16, 12}, {16, 16}, {24, 20}, {24, 24}, {16, 16}};
    std::vector<SynthCart::Bytes> fonts;
    for (const auto& s : sizes) {
        // Each font gets 96 entries of 9, matching the map's `glyph_count`; the two numbers have
        // to change together.
        fonts.push_back(SynthCart::FontEntry(SynthCart::Bytes(96, 9), s[0], s[1]));
    }
    const SynthCart::Bytes archive = SynthCart::Archive(fonts);
    std::memcpy(image.data() + 0x437750, archive.data(), archive.size());
    return image;
}

// A menu's tree: the root, a group with three panels, a group with four text nodes and a group
// with three images (14 nodes).
SynthCart::Bytes MenuScript() {
    SynthCart::Bytes s;
    // Appends a zeroed command of `length` bytes with its code in the first two, and returns its
    // offset. An offset is used rather than a pointer because the next `resize` may move the
    // buffer.
    auto command = [&](uint16_t code, size_t length) {
        const size_t at = s.size();
        s.resize(at + length, 0);
        SynthCart::PutBe16(s, at, code);
        return at;
    };
    // Fills the 16 bytes that the node commands share: tag at 4, x and y at 8 and 10, then 120 and
    // 40. A `length` below 16 would put these writes past the command. Fields from offset 16 on
    // are left to the caller.
    auto node = [&](uint16_t code, size_t length, const char* tag, int16_t x, int16_t y) {
        const size_t at = command(code, length);
        std::memcpy(s.data() + at + 4, tag, 4);
        SynthCart::PutBe16(s, at + 8, uint16_t(x));
        SynthCart::PutBe16(s, at + 10, uint16_t(y));
        SynthCart::PutBe16(s, at + 12, 120);
        SynthCart::PutBe16(s, at + 14, 40);
        return at;
    };
    command(0x0F, 16);
    // 0x01 opens a child list and 0x02 closes it. Each opening here needs its own closing: one
    // pair for the root and one for each of the three groups, before the final 0x00.
    command(0x01, 4);
    for (int g = 0; g < 3; g++) {
        node(0x10, 16, "GRUP", int16_t(20 * g), 10);
        command(0x01, 4);
        const int children = g == 1 ? 4 : 3;
        for (int c = 0; c < children; c++) {
            if (g == 0) {
                const size_t at = node(0x11, 52, "PANL", 0, int16_t(30 * c));
                SynthCart::PutBe16(s, at + 20, 100);
                SynthCart::PutBe16(s, at + 22, 30);
                s[at + 40] = 40, s[at + 41] = 80, s[at + 42] = 160, s[at + 43] = 255;
                s[at + 44] = 40, s[at + 45] = 80, s[at + 46] = 160, s[at + 47] = 255;
            } else if (g == 1) {
                const size_t at = node(0x13, 36, "TEXT", 0, int16_t(20 * c));
                SynthCart::PutBe32(s, at + 16, 3);
            } else {
                node(0x12, 24, "IMAG", int16_t(24 * c), 0);
            }
        }
        command(0x02, 4);
    }
    command(0x02, 4);
    command(0x00, 4);
    return s;
}

// The hue shift on the benchmark's own thread (plain computation).
void BM_ShiftHue16(benchmark::State& state) {
    uint16_t c = 0x5A53;
    for (auto _ : state) {
        // Each result is the next input, so the calls form a dependent chain and cannot be
        // overlapped or folded together. The `| 1` keeps the low bit set, as it is in the starting
        // colour.
        c = uint16_t(Color_ShiftHue16(c, 0x2D000400) | 1);
        benchmark::DoNotOptimize(c);
    }
}
BENCHMARK(BM_ShiftHue16);

}  // namespace

int main(int argc, char** argv) {
    // Set ahead of the boot, replacing any inherited value, so that whatever reads it from there
    // on sees `max`.
    setenv("PORT_SPEED", "max", 1);
    if (!GameTesting::BootBenchOnImage(CartImage(), "graphics")) {
        return 1;
    }

    // Static, like the other data shared with the jobs, so that lambdas without captures can name
    // it. The tree is built from a pointer into these bytes, and they stay in place for the whole
    // run.
    static SynthCart::Bytes script = MenuScript();
    static UiNode* tree = nullptr;
    static std::vector<std::string> lines;
    for (int i = 0; i < 20; i++) {
        // 30 glyphs a line, with a colour change in each.
        lines.push_back("Choose the <COL1,PUSH,255,64,64,255>CUP " + std::to_string(10 + i) + "<COL1,POP> and go on ok");
    }
    RunOnGame([] {
        Heap_PushRegion(HeapTag("BNCH"));
        Text_LoadCharMaps();
        Text_CreatePrinter(4 | 8 | 16, 0);
        Gfx_AllocDisplayLists(0x20000, 0);
        gScreenCurrent = Screen_Create(0, 0, 2, 0, 1, 1);
        // Static because the tree built in this arena is drawn by later jobs, long after this one
        // has returned.
        static uint8_t arena_memory[8192];
        tree = Ui_BuildTree(Heap_InitArena(arena_memory, sizeof arena_memory),
                            uint64_t(reinterpret_cast<uintptr_t>(script.data())));
    });
    static uint32_t commands = 0;
    static size_t glyphs = 0;
    for (const std::string& l : lines) {
        for (size_t i = 0; i < l.size(); i++) {
            if (l[i] == '<') {
                // Jumps to the tag's end, and the loop's own increment steps past the `>`. Every
                // `<` in the lines therefore needs a closing `>`. For one line this counts 11 + 4
                // + 2 + 13 = 30 glyphs.
                i = l.find('>', i);
            } else {
                glyphs++;
            }
        }
    }
    auto menu_frame = [] {
        Gfx_SwapDisplayList();
        // Taken after the swap, so that both ends of the count lie in the list this frame writes.
        Gfx* start = gGfxWritePos;
        Screen_BeginFrameList();
        Screen_ClearFrame();
        Ui_DrawTree(tree);
        Window_Draw(16, 16, 288, 208, 0x294B);
        Text_Begin();
        Text_SetFont(4, 0);
        for (size_t i = 0; i < lines.size(); i++) {
            Text_Layout(Text_GetPrinter(), 24, 24 + 10 * int32_t(i), lines[i].c_str(), 1);
        }
        Text_End();
        for (int i = 0; i < 20; i++) {
            DebugText_Print(8, 8 * i, "debug %d", i);
        }
        Screen_FinishFrameList();
        // The pointer difference is in commands, not bytes. Every frame overwrites it, so the last
        // one's count remains for the plain loop and the report.
        commands = uint32_t(gGfxWritePos - start);
    };
    static const int frames = Testing::BenchAmount(2000, 2);
    static std::function<void()> frame = menu_frame;
    // All frames run inside one job, which spreads the cost of handing work to the game thread
    // over the whole count.
    const double menu_s = Seconds([] { RunOnGame([] {
        for (int i = 0; i < frames; i++) {
            frame();
        }
    }); }, 1) / frames;
    // The plain peer: as many commands written by a loop into a buffer of the same size.
    static std::vector<Gfx> plain(0x20000 / sizeof(Gfx));
    // Has to follow the menu run, which sets `commands`. That count must not exceed the size of
    // `plain`, since the loop does not check it.
    const double plain_s = Seconds([] { RunOnGame([] {
        for (int f = 0; f < frames; f++) {
            Gfx* p = plain.data();
            for (uint32_t i = 0; i < commands; i++, p++) {
                p->w0 = 0xE7000000u + (i & 0xFF);
                p->w1 = i;
            }
            // Makes the compiler treat the buffer as read, so the stores of one round are not
            // dropped as overwritten by the next.
            benchmark::ClobberMemory();
        }
    }); }, 1) / frames;
    std::printf("menu frame: %u commands (%zu glyphs), %.1f us (%.2f %% of a 16.7 ms frame); plain loop of as many "
                "commands: %.2f us; ratio %.1f\n",
                commands, glyphs, menu_s * 1e6, menu_s * 100.0 / 0.0167, plain_s * 1e6, menu_s / plain_s);

    // The hue shift per pixel over a 40 x 40 picture's colours.
    static std::vector<uint16_t> pixels(1600);
    for (size_t i = 0; i < pixels.size(); i++) {
        // The multiplication scatters the index over 16 bits: 2 gives 81006, which truncates to
        // 15470 and becomes 15471 with the low bit set.
        pixels[i] = uint16_t(i * 40503u) | 1;
    }
    static const int rounds = Testing::BenchAmount(500, 1);
    static uint32_t sink = 0;
    // Unlike the registered benchmark, this runs on the game thread and takes independent, varied
    // colours.
    const double shift_s = Seconds([] { RunOnGame([] {
        for (int r = 0; r < rounds; r++) {
            for (uint16_t c : pixels) {
                sink += Color_ShiftHue16(c, 0x2D000400);
            }
        }
    }); }, 1);
    // `shift_s` is the total for all rounds. With 500 rounds, 0.008 s would print as 10 ns a pixel
    // and 16 us a picture.
    std::printf("Color_ShiftHue16: %.1f ns a pixel (a 40 x 40 picture: %.1f us)\n",
                shift_s * 1e9 / (double(rounds) * pixels.size()), shift_s * 1e6 / rounds);
    // `glyphs` is counted from the strings, so 600 checks the text (20 lines of 30), while
    // `commands` shows that drawing wrote something. Changing the lines means changing this
    // number.
    if (commands == 0 || glyphs != 600) {
        std::fprintf(stderr, "the menu frame drew nothing (%u commands, %zu glyphs)\n", commands, glyphs);
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
