// The language library's costs: port text lookups (against a plain map lookup), parsing a 6 MB
// translation table of 18,000 rows, one language switch, an announcer voice loaded from a 64 MiB
// image (its wait and peak memory), and glyphs at 16, 24 and 64 pixels in both fonts, made and
// cached. Runs on the synthetic cartridge and the shipped fonts, with a temporary application folder.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "host/lang/glyphs.h"
#include "host/lang/lang.h"
#include "host/lang/lang_internal.h"
#include "host/runtime/Sha1.h"
#include "host/runtime/cart_rom.h"
#include "synth_cart/Areas.h"
#include "testing/BenchSmoke.h"
#include "testing/TempDir.h"

namespace {

const Testing::TempDir& Folder() {
    static Testing::TempDir dir("norvane-lang-bench");
    return dir;
}

void Write(const std::string& relative, const std::string& bytes) {
    const auto path = Folder().Path() / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// 18,000 rows over the 331 files, every language column filled, about 6 MB.
std::string GeneratedTable() {
    std::string csv = "id,md5,address,es,jp,pt,de,ko,fr,it,note\n";
    const char* words[] = {"caf\xC3\xA9", "\xE3\x81\x8B\xE3\x81\xAA", "a\xC3\xA7\xC3\xA3o", "Stra\xC3\x9F" "e",
                           "\xED\x95\x9C\xEA\xB5\xAD", "\xC5\x93uvre", "citt\xC3\xA0"};
    for (int r = 0; r < 18000; r++) {
        char id[16];
        std::snprintf(id, sizeof id, "T%03X_%03d", r % 331, r / 331);
        csv += id;
        csv += ",0123456789abcdef0123456789abcdef,01D70000";
        for (const char* w : words) {
            csv += ",\"";
            for (int k = 0; k < 6; k++) {
                csv += w;
                csv += k == 2 ? "\n" : " ";
            }
            csv += "\"";
        }
        csv += ",\n";
    }
    return csv;
}

void SetUpOnce() {
    static bool done = [] {
        setenv("VEV_HOME", Folder().Path().c_str(), 1);
        Write("translation/en.csv", GeneratedTable());
        const std::string image = Folder().File("us.z64");
        SynthCart::Build({"text-archive"}).Write(image);
        cart_rom_load(image.c_str());
        return true;
    }();
    (void)done;
}

void BM_PortTextLookup(benchmark::State& state) {
    SetUpOnce();
    const char* ids[] = {"LANGUAGE_NATIVE_JP", "OPTIONS_TEXT_LANGUAGE", "PORT_MURN_CLASS", "PORT_SEED_TITLE"};
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(port_text(ids[i++ & 3], "es"));
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_PortTextLookup);

// The plain peer: one search in an ordered map of the same size by byte string.
void BM_PlainMapLookup(benchmark::State& state) {
    std::map<std::string, std::string> rows;
    for (int i = 0; i < 70; i++) {
        rows["ID_" + std::to_string(i)] = "text";
    }
    const std::string ids[] = {"ID_3", "ID_40", "ID_66", "ID_12"};
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(rows.find(ids[i++ & 3]));
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_PlainMapLookup);

void BM_ParseTranslationTable(benchmark::State& state) {
    const std::string csv = GeneratedTable();
    for (auto _ : state) {
        benchmark::DoNotOptimize(port_csv_parse(csv).size());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(csv.size()));
    state.counters["MB"] = double(csv.size()) / 1e6;
}
BENCHMARK(BM_ParseTranslationTable)->Unit(benchmark::kMillisecond);

// The first build reads and parses the table and sizes the slots; a switch after it only rebuilds.
void BM_FirstBuildAndSwitch(benchmark::State& state) {
    SetUpOnce();
    for (auto _ : state) {
        lang_reset_for_tests();
        const auto start = std::chrono::steady_clock::now();
        lang_build_game_text("es");
        const auto first = std::chrono::steady_clock::now();
        lang_build_game_text("jp");
        const auto second = std::chrono::steady_clock::now();
        state.counters["first_ms"] = std::chrono::duration<double, std::milli>(first - start).count();
        state.counters["switch_ms"] = std::chrono::duration<double, std::milli>(second - first).count();
    }
}
BENCHMARK(BM_FirstBuildAndSwitch)->Unit(benchmark::kMillisecond)->Iterations(1);

long PeakKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void BM_AnnouncerLoad(benchmark::State& state) {
    SetUpOnce();
    // A Spanish voice image with its fonts and samples, and a row that knows its digest.
    const std::string path = Folder().File("es.z64");
    {
        std::string header(64, '\0');
        header[0] = char(0x80);
        header[1] = 0x37;
        header[2] = 0x12;
        header[3] = 0x40;
        header[0x3B] = 'N';
        header[0x3C] = 'Z';
        header[0x3D] = 'Z';
        header[0x3E] = 'S';
        std::ofstream(path, std::ios::binary | std::ios::trunc) << header;
        std::filesystem::resize_file(path, kLangRomSize);
    }
    static std::string digest = sha1_file(path);
    static LanguageRomInfo row = *lang_rom_info_for("es");
    row.sha1 = digest.c_str();
    lang_set_rom_rows_for_tests(&row, 1);
    setenv("PORT_ANNOUNCER_ROMS", path.c_str(), 1);
    const long before = PeakKiB();
    for (auto _ : state) {
        state.PauseTiming();
        lang_reset_for_tests();
        lang_set_rom_rows_for_tests(&row, 1);
        announcer_setup(Folder().File("us.z64"));
        state.ResumeTiming();
        benchmark::DoNotOptimize(announcer_load("es"));
    }
    state.counters["peak_growth_MiB"] = double(PeakKiB() - before) / 1024.0;
    lang_set_rom_rows_for_tests(nullptr, 0);
}
BENCHMARK(BM_AnnouncerLoad)->Unit(benchmark::kMillisecond)->Iterations(2);

// A glyph made anew each time (each iteration an ideograph not asked before), in one font.
void Glyphs(benchmark::State& state, bool pop) {
    SetUpOnce();
    port_font_reset_for_tests();
    setenv("PORT_TEXT_FONT", pop ? "pop" : "unifont", 1);
    const int size = int(state.range(0));
    int32_t pitch, width, advance;
    port_font_glyph(0x4E00, size, &pitch, &width, &advance);  // the font's load, outside the timing
    uint32_t cp = 0x4E01;
    for (auto _ : state) {
        if (cp > 0x9FFF) {
            state.PauseTiming();
            port_font_reset_for_tests();
            port_font_glyph(0x4E00, size, &pitch, &width, &advance);
            cp = 0x4E01;
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(port_font_glyph(cp++, size, &pitch, &width, &advance));
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
    unsetenv("PORT_TEXT_FONT");
}
void BM_GlyphUnifont(benchmark::State& state) {
    Glyphs(state, false);
}
void BM_GlyphPop(benchmark::State& state) {
    Glyphs(state, true);
}
BENCHMARK(BM_GlyphUnifont)->Arg(16)->Arg(24)->Arg(64);
BENCHMARK(BM_GlyphPop)->Arg(16)->Arg(24)->Arg(64);

void BM_GlyphCached(benchmark::State& state) {
    SetUpOnce();
    int32_t pitch, width, advance;
    port_font_glyph(0x65E5, 24, &pitch, &width, &advance);
    for (auto _ : state) {
        benchmark::DoNotOptimize(port_font_glyph(0x65E5, 24, &pitch, &width, &advance));
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_GlyphCached);

}  // namespace
