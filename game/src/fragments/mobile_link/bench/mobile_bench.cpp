// Mobile-link benchmark (not a timed test), each as a share of a 60 Hz frame: six creatures
// checked against the twelve offered rule sets; the commit with nothing changed (its compares of
// the 23,832-byte lists with their reference copies), beside one memcmp of the whole area in the
// same run; and a card-list frame of three full card panels drawn into a command buffer.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "fragments/mobile_link/mobile_link.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "kernel/video.h"
#include "host/address/link_tables.h"

namespace {

std::vector<Gfx> g_buffer(1 << 16);
std::vector<uint16_t> g_pixels(640 * 480);
GfxImage g_image{0, 2, 640, 480, g_pixels.data(), nullptr};
ScreenContext g_screen{};

MobileLinkState* Prepared() {
    link_install(&game_link);
    Gfx* scratch = g_buffer.data();
    Gfx_SetColorImage(&scratch, &g_image);
    gScreenCurrent = &g_screen;
    g_screen.last_frame_retraces = 1;
    Video_SetFrameRateForTests(60);
    MobileLinkState* s = MobileLink_State();
    std::memset(s, 0, sizeof *s);
    s->sel.slot = 7;
    MobileLink_InitRulesList(&s->lists.console_rules, 1, 0);
    for (int i = 0; i < 8; i++) {
        RulesRecord r{};
        std::memset(r.species_set, 0xFF, sizeof r.species_set);
        r.min_level = 1;
        r.max_level = uint8_t(50 + i);
        r.level_sum_limit = 155;
        s->lists.console_rules.entries[i] = r;
    }
    s->lists.console_rules.header |= 8u << 8;
    for (RulesRecord& r : s->presets) {
        r = s->lists.console_rules.entries[0];
    }
    for (int i = 0; i < 6; i++) {
        s->party[i].species = uint8_t(1 + 3 * i);
        s->party[i].level = uint8_t(40 + i);
        s->party[i].held_item = uint8_t(i == 2 ? 0 : 80 + i);
    }
    MobileLink_InitCardList(&s->lists.cart_cards, 0, 7);
    for (int i = 0; i < 3; i++) {
        MobileBattleCard& c = s->lists.cart_cards.entries[i];
        std::memset(&c, 0, sizeof c);
        for (TeamPairHalf& h : c.halves) {
            std::memset(h.name, 0x80, 5);
            h.name[5] = 0x50;
            std::memcpy(h.second_name, "TRAINER", 8);
            h.entry_word = 12345;
            for (int k = 0; k < 6; k++) {
                auto* stored = reinterpret_cast<uint8_t*>(&h.creatures[k]);
                stored[0] = uint8_t(10 + k);
                stored[29] = 50;
                stored[36] = 0x50;
            }
        }
        c.rules.flags = 1u << 26;
    }
    s->lists.cart_cards.header |= 3u << 8;
    s->reference = s->lists;
    return s;
}

double FrameShare(double seconds) {
    return seconds / (1.0 / 60.0);
}

void BM_SixCreaturesTwelveRuleSets(benchmark::State& state) {
    MobileLinkState* s = Prepared();
    const auto t0 = std::chrono::steady_clock::now();
    int64_t n = 0;
    for (auto _ : state) {
        MobileLink_CheckAllRules(s, nullptr);
        benchmark::DoNotOptimize(s->eligible);
        n++;
    }
    const double each = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / double(n);
    state.counters["us"] = each * 1e6;
    state.counters["frame_share"] = FrameShare(each);
}
BENCHMARK(BM_SixCreaturesTwelveRuleSets);

// The commit with nothing to write, and a plain memcmp of the same 23,832 bytes: x_memcmp is the
// commit's time over memcmp's.
void BM_CommitCompare(benchmark::State& state) {
    MobileLinkState* s = Prepared();
    double commit = 0, peer = 0;
    int64_t n = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(MobileLink_CommitLists(s));
        const auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(std::memcmp(&s->lists, &s->reference, sizeof s->lists));
        const auto t2 = std::chrono::steady_clock::now();
        commit += std::chrono::duration<double>(t1 - t0).count();
        peer += std::chrono::duration<double>(t2 - t1).count();
        n++;
    }
    state.counters["us"] = commit / double(n) * 1e6;
    state.counters["frame_share"] = FrameShare(commit / double(n));
    state.counters["x_memcmp"] = peer > 0 ? commit / peer : 0;
}
BENCHMARK(BM_CommitCompare);

void BM_CardListFrame(benchmark::State& state) {
    MobileLinkState* s = Prepared();
    const WidgetRect rect{20, 100, 600, 300};
    const auto t0 = std::chrono::steady_clock::now();
    int64_t n = 0;
    for (auto _ : state) {
        gGfxWritePos = g_buffer.data();
        for (int i = 0; i < 3; i++) {
            MobileLink_DrawCardPanel(s, &s->lists.cart_cards.entries[i], s->cart_card_pictures[i], &rect, 1.0f, 1);
        }
        benchmark::DoNotOptimize(gGfxWritePos);
        n++;
    }
    const double each = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / double(n);
    state.counters["us"] = each * 1e6;
    state.counters["frame_share"] = FrameShare(each);
    gGfxWritePos = nullptr;
}
BENCHMARK(BM_CardListFrame);

}  // namespace
