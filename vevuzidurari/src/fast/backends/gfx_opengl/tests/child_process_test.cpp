// Behaviour behind environment switches that are read once, and the program binary cache across
// runs: each scenario runs in a child process of its own (this program started again with
// "--gl-child=<scenario>").

#include <gtest/gtest.h>

#include <GL/glew.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "GlTestSupport.h"
#include "fast/ShaderDiskCache.h"
#include "testing/CombinerCases.h"

namespace {

using GlTest::To5551;
using namespace Testing::CombinerOption;

// The combiner computes (a - b) * c + d. With a, b and c zero only d is left, so a quad drawn with
// this id takes its colour straight from its first vertex input.
const uint64_t kShade =
    Testing::CombinerCycle(0, Fast::SHADER_0, Fast::SHADER_0, Fast::SHADER_0, Fast::SHADER_INPUT_1);

// Prints the pixel a 640 x 480 red render target shows at x 640 after growing to 1280 x 480.
int ResizeScenario() {
    GlTest::Harness h;
    if (!h.Ok()) {
        // Nothing has been printed at this point, so a child that gets no window also fails the
        // parent's comparison with the expected pixel.
        return 2;
    }
    h.api->Init();
    const int fb = GlTest::MakeTarget(*h.api, 640, 480);
    h.api->ClearFramebufferColor(1, 0, 0, 1);
    h.api->UpdateFramebufferParameters(fb, 1280, 480, 1, false, true, true, true);
    h.api->StartDrawToFramebuffer(fb, 1.0f);
    // The rows are 1280 pixels wide by now, so the index means row 240, column 640. The old
    // picture had columns 0 to 639, and a one-to-one copy of it would not reach this one. In
    // RGBA5551 opaque red is 31 << 11 | 1, printed as f801, and opaque black is 0001.
    std::printf("%04x\n", GlTest::Read5551(*h.api, fb)[240 * 1280 + 640]);
    return 0;
}

// Prints what a re-created render target shows on its first draw when it held red before.
int FreshScenario() {
    GlTest::Harness h;
    if (!h.Ok()) {
        return 2;
    }
    h.api->Init();
    const int fb = h.api->CreateFramebuffer();
    h.api->UpdateFramebufferParameters(fb, 8, 8, 1, false, true, false, false);
    // The red is put in with plain OpenGL calls, past the API, so that the StartDrawToFramebuffer
    // call below is still the first draw the API starts on this target.
    glBindFramebuffer(GL_FRAMEBUFFER, h.api->GetFramebufferRecord(fb).fbo);
    // glClear obeys the scissor test, so a rectangle still in force could keep the red from parts
    // of the target.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    h.api->StartDrawToFramebuffer(fb, 1.0f);
    std::printf("%04x\n", GlTest::Read5551(*h.api, fb)[0]);
    return 0;
}

// Prints the RGBA8 result of white at alpha 0.5 blended over transparent black.
int BlendScenario() {
    GlTest::Harness h;
    if (!h.Ok()) {
        return 2;
    }
    h.api->Init();
    const int fb = GlTest::MakeTarget(*h.api, 4, 4);
    h.api->ClearFramebufferColor(0, 0, 0, 0);
    h.api->SetUseAlpha(true);
    GlTest::VertexValues half;
    // White at weight 0.5 over black gives 127.5 in a colour channel, so 127 or 128 after
    // rounding. The target's alpha starts at 0, which makes the stored alpha show how it was
    // blended: one blend by itself leaves 0.5 x 0.5 = 0.25, about 64 of 255.
    half.color[3] = 0.5f;
    GlTest::DrawQuad(*h.api, kShade, kNoCustomShader | kAlpha, half);
    const auto p = GlTest::ReadRgba8(*h.api, fb, 1, 1);
    std::printf("%d %d %d %d\n", p[0], p[1], p[2], p[3]);
    return 0;
}

// Builds every program of the shared table and prints the cache status.
int ProgramsScenario() {
    GlTest::Harness h;
    if (!h.Ok()) {
        return 2;
    }
    h.api->Init();
    for (const auto& c : Testing::CombinerCases()) {
        // The parent counts the table with this same condition to know how many programs to
        // expect, so the two must change together.
        if (!c.srgb && c.customShaderPath == nullptr) {
            h.api->CreateProgram(c.combinerId, c.optionFlags);
        }
    }
    std::printf("%s\n", h.api->GetProgramCacheStatus().c_str());
    return 0;
}

// Under PORT_TRACE_SHADER_CACHE and PORT_GL_CHECK: a store, a hit in a second API, a store that
// fails, and an OpenGL error in each of 25 frames.
int TraceScenario() {
    GlTest::Harness h;
    if (!h.Ok()) {
        return 2;
    }
    h.api->Init();
    h.api->CreateProgram(kShade, kNoCustomShader | kAlpha);
    // A new API object holds no programs yet, so its request for the same pair can be answered
    // from the file that the first API stored. Both work in the harness's one OpenGL context.
    Fast::GfxRenderingAPIOGL second(h.cvars, h.resources);
    second.Init();
    second.CreateProgram(kShade, kNoCustomShader | kAlpha);
    std::fflush(stderr);
    std::printf("-- failing store\n");
    // The parent cuts the joined output at these markers. Standard output is buffered when it
    // doesn't go to a terminal, so without the flush a marker could arrive after the trace lines
    // it should precede.
    std::fflush(stdout);
    Fast::ShaderDiskCache cache;
    Fast::ShaderDiskCacheOpen(cache, "opengl");
    // Removing the folder after the cache was opened makes the next store fail. The key comes out
    // in the trace as 16 hex digits, 0000000000001234, which the parent looks for.
    std::filesystem::remove_all(cache.path);
    Fast::ShaderDiskCacheStore(cache, 0x1234, "payload", 7);
    std::fflush(stderr);
    std::printf("-- errors\n");
    std::fflush(stdout);
    GlTest::MakeTarget(*h.api, 4, 4);
    for (int frame = 0; frame < 25; frame++) {
        h.api->StartFrame();
        glEnable(0x1234);  // GL_INVALID_ENUM; OpenGL keeps one pending error
        h.api->EndFrame();
    }
    return 0;
}

// The registration runs while the program's static objects are set up, before main looks for a
// scenario name. The && chain goes on only while the calls answer true, so one refusal would keep
// the scenarios after it from being registered.
const bool kRegistered = GlTest::RegisterChildScenario("trace", &TraceScenario) &&
                         GlTest::RegisterChildScenario("resize", &ResizeScenario) &&
                         GlTest::RegisterChildScenario("fresh", &FreshScenario) &&
                         GlTest::RegisterChildScenario("blend", &BlendScenario) &&
                         GlTest::RegisterChildScenario("programs", &ProgramsScenario);

// Takes off line ends alone, so "f801\n" becomes "f801" while blanks at the end stay. An empty
// text comes back empty.
std::string Trim(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) {
        s.pop_back();
    }
    return s;
}

// The search goes on one character after the last match, so overlapping matches count too: "aa" is
// found twice in "aaa". The parts searched for here cannot overlap themselves.
size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        n++;
    }
    return n;
}

TEST(GlSwitches, TraceLinesOfTheShaderCacheAndTwentyErrorLinesPerRun) {
    // The process id in the name keeps test programs that run at the same time apart. A folder
    // left under the same id is removed first, since old binaries in it would turn the expected
    // store into a hit.
    const auto home = std::filesystem::temp_directory_path() / ("norvane-gl-trace-" + std::to_string(getpid()));
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    const std::string out = GlTest::RunChild(
        "trace", {"VEV_HOME=" + home.string(), "PORT_TRACE_SHADER_CACHE=1", "PORT_GL_CHECK=1"}, nullptr, true);
    std::filesystem::remove_all(home);
    // The output is split at the two markers, so that a line counted for one stage cannot come
    // from another.
    const std::string programs = out.substr(0, out.find("-- failing store"));
    const std::string store = out.substr(out.find("-- failing store"), out.find("-- errors") - out.find("-- failing store"));
    const std::string errors = out.substr(out.find("-- errors"));
    // The scenario starts two APIs and each reports the driver's support once, hence two lines.
    // After that, the first is expected to store its program and the second to find it.
    if (Count(programs, "[shader-cache] OpenGL program binaries unavailable") == 2) {
        std::cout << "[ case ] the driver offers no program binary format\n";
    } else {
        EXPECT_EQ(Count(programs, "[shader-cache] OpenGL program binaries supported\n"), 2u) << programs;
        EXPECT_EQ(Count(programs, "[shader-cache] opengl stored "), 1u) << programs;
        EXPECT_EQ(Count(programs, "[shader-cache] opengl hit "), 1u) << programs;
    }
    EXPECT_EQ(Count(store, "[shader-cache] opengl 0000000000001234 store failed"), 1u) << store;
    // The child causes 25 errors, one a frame, and 20 lines are expected, so the count checks the
    // limit as well as the report. 0x0500 is GL_INVALID_ENUM, raised by the unknown capability
    // given to glEnable.
    EXPECT_EQ(Count(errors, "[gl] error 0x0500\n"), 20u) << errors;
}

TEST(GlSwitches, NoResizeKeepClearsAResizedTargetInstead) {
    int code = -1;
    EXPECT_EQ(Trim(GlTest::RunChild("resize", {}, &code)), "f801") << "kept red by default";
    EXPECT_EQ(Trim(GlTest::RunChild("resize", {"PORT_NO_RESIZE_KEEP=1"}, &code)), "0001");
    EXPECT_EQ(code, 0);
}

TEST(GlSwitches, NoFreshClearLeavesAReCreatedTargetAsItWas) {
    int code = -1;
    EXPECT_EQ(Trim(GlTest::RunChild("fresh", {}, &code)), "0001") << "opaque black by default";
    EXPECT_EQ(Trim(GlTest::RunChild("fresh", {"PORT_NO_FRESH_CLEAR="}, &code)), "f801");
    EXPECT_EQ(code, 0);
}

TEST(GlSwitches, NoDualBlendsTheStoredAlphaToo) {
    int r = 0, g = 0, b = 0, a = 0;
    // The scan must yield all four numbers. Otherwise the checks below would look at the zeros set
    // above or, after the second run, at values of the first.
    ASSERT_EQ(std::sscanf(GlTest::RunChild("blend", {}).c_str(), "%d %d %d %d", &r, &g, &b, &a), 4);
    EXPECT_EQ(a, 255);
    ASSERT_EQ(std::sscanf(GlTest::RunChild("blend", {"PORT_GL_NO_DUAL=1"}).c_str(), "%d %d %d %d", &r, &g, &b, &a), 4);
    EXPECT_NEAR(r, 128, 1);
    EXPECT_NEAR(a, 64, 1) << "one blend of the alpha: 0.5 x 0.5";
}

TEST(GlProgramCache, ASecondRunLoadsEveryProgramFromItsBinary) {
    const auto home = std::filesystem::temp_directory_path() / ("norvane-gl-cache-" + std::to_string(getpid()));
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    const std::string env = "VEV_HOME=" + home.string();
    size_t programs = 0;
    for (const auto& c : Testing::CombinerCases()) {
        // The conditional takes the whole && expression as its test, so an entry adds 1 only when
        // it is neither sRGB nor custom, as in the child's loop.
        programs += !c.srgb && c.customShaderPath == nullptr ? 1 : 0;
    }
    // Entries whose sources come out the same (a feature the driver lacks is dropped) share one
    // binary already in the first run.
    const std::string first = Trim(GlTest::RunChild("programs", {env}));
    const std::string second = Trim(GlTest::RunChild("programs", {env}));
    if (first.find("not supported by this driver") != std::string::npos) {
        std::cout << "[ case ] the driver offers no program binary format: " << second << "\n";
        EXPECT_EQ(second, first);
        EXPECT_FALSE(std::filesystem::exists(home / "shadercache" / "opengl"));
    } else {
        std::cout << "[ case ] the driver keeps program binaries: " << second << "\n";
        unsigned loaded = 0, compiled = 0;
        ASSERT_EQ(std::sscanf(first.c_str(), "program binary cache on: %u loaded, %u compiled", &loaded, &compiled), 2)
            << first;
        // A binary loaded in the first run can only come from an entry built earlier in that run,
        // because the folder started empty. That is why the sum is checked here and not the
        // compiled count alone.
        EXPECT_EQ(loaded + compiled, programs);
        EXPECT_GT(compiled, 0u);
        // The comparison starts at the colon and runs to the end of the text, so both counts must
        // match in full: with 40 programs it would have to be ": 40 loaded, 0 compiled".
        EXPECT_EQ(second.substr(second.find(':')), ": " + std::to_string(programs) + " loaded, 0 compiled");
        EXPECT_GT(std::distance(std::filesystem::directory_iterator(home / "shadercache" / "opengl"),
                                std::filesystem::directory_iterator()),
                  0);
    }
    std::filesystem::remove_all(home);
}

TEST(GlProgramCache, WithoutBinaryFormatsEveryProgramIsCompiledAndNothingIsStored) {
    // Mesa offers program binaries only with its own shader cache: without it, the driver has none.
    const auto home = std::filesystem::temp_directory_path() / ("norvane-gl-noformat-" + std::to_string(getpid()));
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    const std::vector<std::string> env = {"VEV_HOME=" + home.string(), "MESA_SHADER_CACHE_DISABLE=true"};
    const std::string first = Trim(GlTest::RunChild("programs", env));
    const std::string second = Trim(GlTest::RunChild("programs", env));
    if (first.find("not supported by this driver") == std::string::npos) {
        GTEST_SKIP() << "this driver keeps binaries even without its shader cache: " << first;
    }
    EXPECT_EQ(first.find("program binary cache not supported by this driver: 0 loaded, "), 0u) << first;
    EXPECT_EQ(second, first);
    EXPECT_FALSE(std::filesystem::exists(home / "shadercache"));
    std::filesystem::remove_all(home);
}

TEST(GlProgramCache, SwitchedOffDiskCacheStillReportsDriverSupport) {
    const auto home = std::filesystem::temp_directory_path() / ("norvane-gl-nocache-" + std::to_string(getpid()));
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    const std::string status =
        Trim(GlTest::RunChild("programs", {"VEV_HOME=" + home.string(), "PORT_NO_SHADER_DISK_CACHE=1"}));
    const std::string again =
        Trim(GlTest::RunChild("programs", {"VEV_HOME=" + home.string(), "PORT_NO_SHADER_DISK_CACHE=1"}));
    // The count starts two characters after the colon, behind the blank. Comparing positions rules
    // out a number that merely ends in 0: in ": 10 loaded" the text "0 loaded" starts one
    // character later.
    EXPECT_EQ(status.find("0 loaded"), status.find(':') + 2) << status;
    if (status.find("not supported by this driver") == std::string::npos) {
        EXPECT_EQ(status.rfind("program binary cache on: ", 0), 0u) << "the status tells driver support";
    }
    EXPECT_EQ(again, status) << "nothing was stored, so nothing loads";
    EXPECT_FALSE(std::filesystem::exists(home / "shadercache"));
    std::cout << "[ case ] " << status << "\n";
    std::filesystem::remove_all(home);
}

}  // namespace

namespace {

TEST(GlProgramCache, ABinaryTheDriverRefusesIsCompiledAgainAndOverwritten) {
    const auto home = std::filesystem::temp_directory_path() / ("norvane-gl-refused-" + std::to_string(getpid()));
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    // This test works in its own process, since it needs the cache's file and three APIs side by
    // side. The variable has to be set before the first API and the cache are opened, so that they
    // use the temporary folder.
    setenv("VEV_HOME", home.c_str(), 1);
    {
        GlTest::Harness h;
        ASSERT_TRUE(h.Ok()) << h.window.Error();
        h.api->Init();
        // GTEST_SKIP leaves the test at once, so the variable is dropped before it; tests that
        // follow in this process would otherwise inherit the folder.
        if (!h.api->ProgramBinariesUsable()) {
            unsetenv("VEV_HOME");
            GTEST_SKIP() << "the driver offers no program binary format";
        }
        h.api->CreateProgram(kShade, kNoCustomShader | kAlpha);
        const auto folder = home / "shadercache" / "opengl";
        // One program was built, so there must be exactly one file. Its name without the extension
        // is the cache key in hexadecimal, which the next lines turn back into a number.
        ASSERT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
        const std::string name = std::filesystem::directory_iterator(folder)->path().stem().string();
        const uint64_t key = std::stoull(name, nullptr, 16);

        // What a driver update with an unchanged version string leaves: a sound cache file whose
        // binary the driver no longer takes.
        Fast::ShaderDiskCache cache;
        Fast::ShaderDiskCacheOpen(cache, "opengl");
        std::vector<uint8_t> stale = Fast::ShaderDiskCacheLoad(cache, key);
        ASSERT_GT(stale.size(), 8u);
        // The first four bytes and the length stay as loaded. From index 4 on, a byte becomes i *
        // 7 cut to 8 bits: 28 at index 4, 35 at 5, and 3 at 37, where 259 overflows.
        for (size_t i = 4; i < stale.size(); i++) {
            stale[i] = static_cast<uint8_t>(i * 7);
        }
        Fast::ShaderDiskCacheStore(cache, key, stale.data(), stale.size());

        Fast::GfxRenderingAPIOGL second(h.cvars, h.resources);
        second.Init();
        EXPECT_NE(second.CreateProgram(kShade, kNoCustomShader | kAlpha), nullptr);
        EXPECT_EQ(second.ProgramsCompiled(), 1u);
        EXPECT_EQ(second.ProgramsLoadedFromBinaries(), 0u);
        EXPECT_NE(Fast::ShaderDiskCacheLoad(cache, key), stale) << "the refused binary was overwritten";

        // The check above shows only that the entry changed. A third API that loads it without
        // compiling shows that the new entry is one the driver takes.
        Fast::GfxRenderingAPIOGL third(h.cvars, h.resources);
        third.Init();
        third.CreateProgram(kShade, kNoCustomShader | kAlpha);
        EXPECT_EQ(third.ProgramsLoadedFromBinaries(), 1u);
        EXPECT_EQ(third.ProgramsCompiled(), 0u);
    }
    unsetenv("VEV_HOME");
    std::filesystem::remove_all(home);
}

}  // namespace
