// The real program on the synthetic cartridge image with the whole text archive: a language image
// that cannot be read leaves the game in English, and a Spanish text built from a small en.csv in
// the application folder is what the kernel's loaders read through the patched ROM table.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "testing/SyntheticCartRun.h"

#ifndef NORVANE_EXE
#error "NORVANE_EXE must name the program under test"
#endif

namespace {

constexpr uint64_t kQuitAt = 60;

Testing::ProgramRunOptions Options() {
    Testing::ProgramRunOptions o;
    o.program = NORVANE_EXE;
    return o;
}

void ExpectEndedAtTheQuit(const Testing::ProgramRun& run) {
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_EQ(run.exit_code, 0) << run.log;
    EXPECT_EQ(run.Lines("[quit] window close at frame ").size(), 1u) << run.log;
}

TEST(LanguageProgram, AnUnreadableLanguageImageLeavesTheGameInEnglish) {
    Testing::ProgramRunOptions o = Options();
    o.env = {"PORT_LANGUAGE_ROM=/nonexistent"};
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart({"text-archive"}, kQuitAt, o);
    EXPECT_TRUE(run.Has("[language] /nonexistent cannot be read (no such file or directory): the game stays in "
                        "English\n"))
        << run.log;
    EXPECT_TRUE(run.Has("[language] text: English, text archive 0x")) << run.log;
    ExpectEndedAtTheQuit(run);
}

TEST(LanguageProgram, TheKernelReadsTheSpanishTextThroughThePatchedRomTable) {
    Testing::ProgramRunOptions o = Options();
    o.env = {"PORT_TEXT_LANGUAGE=es", "PORT_TRACE=1"};
    o.files = {{"translation/en.csv", "id,md5,address,es,jp,pt,de,ko,fr,it,note\n"
                                      "T000_000,,,NOMBRE CERO,,,,,,,\n"
                                      "T041_000,,,ARCHIVO 65 ENTRADA 0,,,,,,,\n"}};
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart({"text-archive"}, kQuitAt, o);
    const auto built = run.Lines("[language] text: ");
    ASSERT_EQ(built.size(), 1u) << run.log;
    EXPECT_EQ(built[0].rfind("[language] text: es AI translation, text archive 0x", 0), 0u) << built[0];
    // Entry 2 of the ROM table is 0x06000000: the message archive is read from the rebuilt text's
    // window, its header first, then the resident files 65 and 0 (the first file, right after the
    // 5,312-byte header).
    const auto reads = run.Lines("[dma] dir=0 type=0 dev=0x60");
    ASSERT_GE(reads.size(), 3u) << run.log;
    EXPECT_NE(reads[0].find("dev=0x6000000 "), std::string::npos) << reads[0];
    EXPECT_TRUE(run.Has("[dma] dir=0 type=0 dev=0x60014c0 ")) << run.log;
    std::printf("%s\n", built[0].c_str());
    for (const std::string& line : reads) {
        std::printf("%s\n", line.c_str());
    }
    EXPECT_TRUE(run.Lines("[dma] cartridge read").empty()) << run.log;
    ExpectEndedAtTheQuit(run);
}

}  // namespace
