// The program binary cache as a later run meets it: a warm start that generates nothing, entries
// that another template, driver or setting must not reuse, and damaged files, which are rebuilt.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "GlTestSupport.h"
#include "GlslShaderGeneration.h"
#include "backends/common/ShaderTemplate.h"
#include "fast/ShaderDiskCache.h"
#include "testing/CacheFileDamage.h"
#include "testing/CombinerCases.h"
#include "testing/LogCapture.h"
#include "vev/resource/BuiltinArchive.h"
#include "vev/resource/ResourceManager.h"

namespace {

using GlTest::To5551;
using namespace Testing::CombinerOption;

// Gives the colour the vertices carry: a quad drawn with red set to 0 reads back as (0, 255, 255),
// and one with default vertex values has red at 255.
const uint64_t kShade =
    Testing::CombinerCycle(0, Fast::SHADER_0, Fast::SHADER_0, Fast::SHADER_0, Fast::SHADER_INPUT_1);

// An application folder of its own (VEV_HOME) with a harness in it; skips where the driver keeps
// no binaries.
class GlProgramEntries : public testing::Test {
  protected:
    // The environment is set before the harness exists, so that whatever the harness and later
    // backends write lands under mHome. A failed assertion or a skip here leaves out the test
    // body, but gtest still runs TearDown.
    void SetUp() override {
        mHome = std::filesystem::temp_directory_path() /
                ("norvane-gl-programs-" + std::to_string(getpid()) + "-" +
                 testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids get reused, so a folder left by an aborted run could hold entries that would
        // turn an expected compile into a load.
        std::filesystem::remove_all(mHome);
        std::filesystem::create_directories(mHome);
        setenv("VEV_HOME", mHome.c_str(), 1);
        unsetenv("PORT_NO_SHADER_DISK_CACHE");
        mHarness = std::make_unique<GlTest::Harness>();
        ASSERT_TRUE(mHarness->Ok()) << mHarness->window.Error();
        mHarness->api->Init();
        if (!mHarness->api->ProgramBinariesUsable()) {
            GTEST_SKIP() << "the driver offers no program binary format";
        }
    }
    // Also runs after a SetUp that stopped early, when mHarness may be null; reset() accepts that.
    // The custom shader table outlives the fixture, so it is emptied here, or id 7 would stay
    // registered for later tests. The harness goes before its folder is removed.
    void TearDown() override {
        GlTest::CustomShaders().clear();
        mHarness.reset();
        unsetenv("VEV_HOME");
        std::filesystem::remove_all(mHome);
    }

    // Stands for another start of the program within one process: the new backend shares settings
    // and resources with the harness, but has its own programs and counters. What an earlier
    // backend built can reach it through the files on disk.
    std::unique_ptr<Fast::GfxRenderingAPIOGL> NewApi() {
        auto api = std::make_unique<Fast::GfxRenderingAPIOGL>(mHarness->cvars, mHarness->resources);
        api->Init();
        return api;
    }
    // Call this after a program has been stored: directory_iterator throws if the folder does not
    // exist. The order of the result is unspecified, so an index means something only when there
    // is a single file.
    std::vector<std::filesystem::path> Entries() const {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(mHome / "shadercache" / "opengl")) {
            files.push_back(entry.path());
        }
        return files;
    }

    std::filesystem::path mHome;
    std::unique_ptr<GlTest::Harness> mHarness;
};

TEST_F(GlProgramEntries, AWarmStartLoadsEveryProgramWithoutGeneratingItsSources) {
    // These pointers refer into what CombinerCases() returns, so that container has to outlive
    // both loops below.
    std::vector<const Testing::CombinerCase*> cases;
    for (const auto& c : Testing::CombinerCases()) {
        if (!c.srgb && c.customShaderPath == nullptr) {
            cases.push_back(&c);
        }
    }
    auto cold = NewApi();
    for (const auto* c : cases) {
        ASSERT_NE(cold->CreateProgram(c->combinerId, c->optionFlags), nullptr) << c->name;
    }
    // Needs an empty cache and cases that all differ: two cases sharing an entry would compile
    // once and leave the count short.
    EXPECT_EQ(cold->ProgramsCompiled(), cases.size());

    auto warm = NewApi();
    // The counter belongs to the process, not to a backend, and already includes the cold pass.
    // Hence it is compared with this snapshot rather than with zero.
    const uint64_t generations = Fast::ShaderTemplateGenerations();
    for (const auto* c : cases) {
        auto* program = static_cast<Fast::GfxRenderingAPIOGL::ShaderProgram*>(
            warm->CreateProgram(c->combinerId, c->optionFlags));
        ASSERT_NE(program, nullptr) << c->name;
        // What the template declared comes back from the entry: the vertex layout is the same.
        const auto* first = static_cast<const Fast::GfxRenderingAPIOGL::ShaderProgram*>(
            cold->LookupProgram(c->combinerId, c->optionFlags));
        EXPECT_EQ(program->numFloats, first->numFloats) << c->name;
    }
    EXPECT_EQ(Fast::ShaderTemplateGenerations(), generations) << "a hit generates nothing";
    // Both counters are checked because a rejected entry is quietly compiled again and would still
    // give a usable program.
    EXPECT_EQ(warm->ProgramsLoadedFromBinaries(), cases.size());
    EXPECT_EQ(warm->ProgramsCompiled(), 0u);

    // A warm program draws as a compiled one does.
    const int fb = GlTest::MakeTarget(*warm, 4, 4);
    GlTest::VertexValues v;
    v.color[0] = 0.0f;
    GlTest::DrawQuad(*warm, kShade, kNoCustomShader | kAlpha, v);
    // Index 5 in the 4 by 4 target is pixel (1, 1), away from the edges.
    EXPECT_EQ(GlTest::Read5551(*warm, fb)[5], To5551(0, 255, 255, true));
}

// Each part of the key on its own gives another entry.
TEST_F(GlProgramEntries, TheKeyFollowsEverythingThatDecidesTheSources) {
    Fast::CombinerFeatures features;
    Fast::DecodeCombinerFeatures(kShade, kNoCustomShader | kAlpha, &features);
    const Fast::GlslBuildSettings settings;
    const std::string driver = "Vendor\nRenderer\n4.5 Mesa 22.3.6\n";
    const std::string text = GlTest::DefaultTemplateText();
    const uint64_t key = Fast::GfxRenderingAPIOGL::ProgramCacheKey(driver, text, features, settings, true);
    // Without this, a key that differed on every call would pass all the inequality checks below.
    EXPECT_EQ(key, Fast::GfxRenderingAPIOGL::ProgramCacheKey(driver, text, features, settings, true));

    Fast::CombinerFeatures fog = features;
    fog.fog = true;
    // Each copy departs from the base in one field, so a failure names the input that the key
    // ignores. The new value must differ from the default, or the two keys would rightly be equal.
    Fast::GlslBuildSettings srgb = settings, filter = settings, single = settings;
    srgb.srgbMode = true;
    filter.textureFilter = 1;
    single.dualSource = false;
    const struct {
        const char* what;
        uint64_t key;
    } others[] = {
        {"another driver version", Fast::GfxRenderingAPIOGL::ProgramCacheKey("Vendor\nRenderer\n4.5 Mesa 23.0.0\n",
                                                                             text, features, settings, true)},
        {"another template", Fast::GfxRenderingAPIOGL::ProgramCacheKey(driver, text + "\n", features, settings, true)},
        {"other features", Fast::GfxRenderingAPIOGL::ProgramCacheKey(driver, text, fog, settings, true)},
        {"sRGB output", Fast::GfxRenderingAPIOGL::ProgramCacheKey(driver, text, features, srgb, true)},
        {"another filter", Fast::GfxRenderingAPIOGL::ProgramCacheKey(driver, text, features, filter, true)},
        {"no dual source", Fast::GfxRenderingAPIOGL::ProgramCacheKey(driver, text, features, single, true)},
        {"one output", Fast::GfxRenderingAPIOGL::ProgramCacheKey(driver, text, features, settings, false)},
    };
    for (const auto& other : others) {
        EXPECT_NE(other.key, key) << other.what;
    }
}

// An archive that brings another text under the same path, or a changed file that the template
// includes, is built anew and drawn as it says now; an unchanged one is loaded.
TEST_F(GlProgramEntries, AChangedTemplateOrIncludeNeverReusesAnEntry) {
    const std::filesystem::path custom = mHarness->folder / "shaders/custom";
    const std::string plain = GlTest::DefaultTemplateText();
    const std::string anchor = "@if(o_prim_depth) gl_FragDepth = prim_depth;";
    ASSERT_NE(plain.find(anchor), std::string::npos);
    std::string including = plain;
    // A replaced length of 0 makes this an insertion: the include lands on its own line just
    // before the anchor, which stays in place. The assertion above matters because replace()
    // throws when given npos.
    including.replace(including.find(anchor), 0, "@include(\"shaders/custom/scale.inc\")\n");
    // The temporary stream closes at the end of the statement, so the whole file is on disk before
    // the next start() reads it.
    auto scaleBy = [&](const char* factor) {
        std::ofstream(custom / "scale.inc", std::ios::binary | std::ios::trunc)
            << "@facet(type='include')\n@{vOutColor}.rgb = @{vOutColor}.rgb * " << factor << ";\n";
    };
    GlTest::CustomShaders()[7] = "shaders/custom/changing";

    // One start of the program: the archives read afresh, one program drawn; its red channel.
    struct Run {
        uint8_t red;
        uint32_t compiled;
        uint32_t loaded;
    };
    // Everything held in memory is new on each call, the resource manager included, so a changed
    // file is really read again. The counters therefore cover this one draw, and exactly one of
    // them should be 1.
    auto start = [&] {
        auto resources = std::make_shared<Vev::ResourceManager>(nullptr);
        resources->SetBuiltInArchive(Vev::kBuiltinArchiveName, Vev::GetBuiltinArchiveData(),
                                     Vev::GetBuiltinArchiveSize());
        resources->Init(nlohmann::json{{"archivePaths", std::vector<std::string>{mHarness->folder.string()}}});
        Fast::GfxRenderingAPIOGL api(mHarness->cvars, resources);
        api.Init();
        const int fb = GlTest::MakeTarget(api, 4, 4);
        GlTest::DrawQuad(api, kShade, kShaderId(7) | kAlpha, GlTest::VertexValues{});
        return Run{GlTest::ReadRgba8(api, fb, 1, 1)[0], api.ProgramsCompiled(), api.ProgramsLoadedFromBinaries()};
    };

    std::ofstream(custom / "changing.glsl", std::ios::binary) << including;
    scaleBy("0.5");
    Run run = start();
    // Half of 255 is 127.5, so the tolerance admits rounding either way.
    EXPECT_NEAR(run.red, 128, 1);
    EXPECT_EQ(run.compiled, 1u);
    run = start();
    EXPECT_NEAR(run.red, 128, 1);
    EXPECT_EQ(run.loaded, 1u) << "nothing changed";

    // The text of changing.glsl stays the same here. A key made from that text alone would load
    // the old entry and draw 128 instead of 64 (255 * 0.25 = 63.75).
    scaleBy("0.25");
    run = start();
    EXPECT_NEAR(run.red, 64, 1) << "the include changed";
    EXPECT_EQ(run.compiled, 1u);

    // The plain template no longer includes scale.inc, so the factor still on disk has no effect
    // and red returns to the full 255.
    std::ofstream(custom / "changing.glsl", std::ios::binary | std::ios::trunc) << plain;
    run = start();
    EXPECT_EQ(run.red, 255) << "the template changed";
    EXPECT_EQ(run.compiled, 1u);
    run = start();
    EXPECT_EQ(run.red, 255);
    EXPECT_EQ(run.loaded, 1u);
}

// The damage table: a load refuses each before the driver sees it, drops the file with one warning,
// compiles the program again and stores it, and the run after loads it.
TEST_F(GlProgramEntries, DamagedEntriesAreRebuilt) {
    for (const Testing::CacheFileDamage& damage : Testing::CacheFileDamages()) {
        // Each kind of damage starts from an empty folder, which makes the single file found below
        // the one that was just written.
        std::filesystem::remove_all(mHome / "shadercache" / "opengl");
        auto first = NewApi();
        first->CreateProgram(kShade, kNoCustomShader | kAlpha);
        ASSERT_EQ(Entries().size(), 1u) << damage.name;
        const std::filesystem::path entry = Entries()[0];
        damage.apply(entry);

        // Capturing starts after the first backend has done its work, so the count below covers
        // the second one's messages.
        Testing::LogCapture log;
        auto second = NewApi();
        EXPECT_NE(second->CreateProgram(kShade, kNoCustomShader | kAlpha), nullptr) << damage.name;
        EXPECT_EQ(second->ProgramsCompiled(), 1u) << damage.name;
        // The match ends at the opening bracket, since the reason that follows differs with the
        // damage.
        EXPECT_EQ(log.Count("Shader cache: dropped " + entry.string() + " ("), 1u) << damage.name << log.Text();

        auto third = NewApi();
        third->CreateProgram(kShade, kNoCustomShader | kAlpha);
        // The second backend could have compiled without storing anything; a load by a third one
        // shows that the replacement file is there and valid.
        EXPECT_EQ(third->ProgramsLoadedFromBinaries(), 1u) << damage.name;
    }
}

}  // namespace
