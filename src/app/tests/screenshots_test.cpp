/*
 * Feeds the screenshot code a picture held in memory and checks the files, log lines and read-back
 * counts that result. Tests fill g_picture, which fake_size and fake_read hand to the engine as
 * its picture source, and step the game through Frame, which sets the retrace clock and runs the
 * per-frame diagnostics. Switches come from environment variables whose values are kept once read,
 * so a test sets them first and then calls rt_env_reset_for_tests or Reset. Reset also empties
 * g_picture, so the picture has to be filled after it.
 */
#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "fast/FrameCapture.h"
#include "app/FramePump.h"
#include "app/Screenshots.h"
#include "host/runtime/clock.h"
#include "host/runtime/rt_env.h"
#include "host/runtime/vi.h"
#include "testing/TempDir.h"

namespace {

// The picture the fake source hands out.
struct FakePicture {
    uint32_t width = 0;
    uint32_t height = 0;
    // Row by row from the top, five bits each of red (bits 11 to 15), green (6 to 10) and blue (1
    // to 5). Bit 0 belongs to no colour channel.
    std::vector<uint16_t> pixels;
    // Counts attempts, so a read-back that fails because current is false is included.
    int reads = 0;
    // Whether the window's read-back holds the picture it presented last (a late one may not).
    bool current = true;
};
FakePicture g_picture;

// Reports success even for the default 0 by 0 picture, so refusing an empty picture is left to the
// code under test.
bool fake_size(uint32_t* w, uint32_t* h) {
    *w = g_picture.width;
    *h = g_picture.height;
    return true;
}

bool fake_read(uint32_t w, uint32_t h, uint16_t* out) {
    g_picture.reads++;
    if (!g_picture.current) {
        return false;
    }
    // Bounded by the request and by the stored pixels, so a request larger than the picture does
    // not run off the vector. The rest of out keeps what it held.
    for (size_t i = 0; i < static_cast<size_t>(w) * h && i < g_picture.pixels.size(); i++) {
        out[i] = g_picture.pixels[i];
    }
    return true;
}

// 5-bit channels from the pixel's position, so that a file's pixels tell where they came from.
uint16_t coded(uint32_t x, uint32_t y) {
    // The third channel counts blocks of 31, which separates points whose first two channels
    // agree: (1, 0) gives 0x0801 and (32, 0) gives 0x0803.
    return static_cast<uint16_t>((x % 31) << 11 | (y % 31) << 6 | ((x / 31 + y / 31) % 31) << 1 | 1);
}

void fill(uint32_t w, uint32_t h, uint16_t (*pixel)(uint32_t, uint32_t)) {
    g_picture.width = w;
    g_picture.height = h;
    g_picture.pixels.resize(static_cast<size_t>(w) * h);
    for (uint32_t y = 0; y < h; y++) {
        for (uint32_t x = 0; x < w; x++) {
            g_picture.pixels[static_cast<size_t>(y) * w + x] = pixel(x, y);
        }
    }
}

// A one-colour picture. Calling it again with the same value makes an unchanged frame, with
// another value a changed one.
void fill_value(uint32_t w, uint32_t h, uint16_t value) {
    g_picture.width = w;
    g_picture.height = h;
    g_picture.pixels.assign(static_cast<size_t>(w) * h, value);
}

// A parsed binary PPM. The fields mean something only when ok is true; a missing or malformed file
// leaves it false.
struct Ppm {
    uint32_t width = 0;
    uint32_t height = 0;
    std::string rgb;
    bool ok = false;
};

Ppm read_ppm(const std::string& path) {
    Ppm ppm;
    const std::string text = Testing::ReadText(path);
    unsigned w = 0;
    unsigned h = 0;
    int used = 0;
    // The return value counts the two sizes but not %n. A header that breaks off after them, say
    // at another maximum than 255, still returns 2, and used staying 0 is what gives it away.
    if (std::sscanf(text.c_str(), "P6\n%u %u\n255\n%n", &w, &h, &used) != 2 || used == 0) {
        return ppm;
    }
    ppm.width = w;
    ppm.height = h;
    ppm.rgb = text.substr(static_cast<size_t>(used));
    // Three bytes per pixel, compared exactly, so a cut-off file and one with trailing bytes both
    // fail.
    ppm.ok = ppm.rgb.size() == static_cast<size_t>(w) * h * 3;
    return ppm;
}

// Cleared before and after each test, so neither the caller's environment nor an earlier test
// decides a result. A switch that a new test sets belongs in this list, or it leaks into the tests
// that follow.
const char* kSwitches[] = {"PORT_SHOT_SCALE",        "PORT_SCREENSHOT_DIR",   "PORT_SCREENSHOT_STOP_ONLY",
                           "PORT_SCREENSHOT_ALL",    "PORT_SCREENSHOT_MAX_MB", "PORT_SCREENSHOT_STUCK",
                           "PORT_SCREENSHOT_NOSTOP", "PORT_FREEZE_CHECK",     "PORT_REPLAY",
                           "PORT_REALTIME"};

class Screenshots : public ::testing::Test {
  protected:
    // The variables go first: Reset drops the remembered values, and the next lookup must find the
    // cleaned environment.
    void SetUp() override {
        for (const char* name : kSwitches) {
            unsetenv(name);
        }
        Reset();
    }
    void TearDown() override {
        for (const char* name : kSwitches) {
            unsetenv(name);
        }
        Reset();
        // Reset runs this same call before it installs the fake source, so one more is made here
        // with the source already in place.
        engine_screenshots_reset_for_tests();
    }
    // Static and free of fixture state, so a test can call it again between cases, or inside a
    // death test's child process, after changing switches.
    static void Reset() {
        rt_env_reset_for_tests();
        engine_screenshots_reset_for_tests();
        engine_frame_reset_for_tests();
        clock_reset_for_tests();
        vi_reset_for_tests();
        PictureSource source;
        source.size = fake_size;
        source.read = fake_read;
        engine_set_picture_source(source);
        // Drops pixels, read count and the current flag together; a picture filled before this
        // call is lost.
        g_picture = FakePicture{};
        Fast::gFullScreenCapture.clear();
        Fast::gFullScreenCaptureWidth = 0;
        Fast::gFullScreenCaptureHeight = 0;
    }
    // One drawn game frame at retrace n.
    static void Frame(uint64_t n) {
        // The clock is set before the diagnostics run because the frame number in file names and
        // log lines is taken from it.
        clock_set_retrace_for_tests(n);
        engine_picture_diagnostics();
    }
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(mDir.Path())) {
            names.push_back(e.path().filename().string());
        }
        // Directory iteration has no defined order, so the names are sorted before tests compare
        // them with a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }
    Testing::TempDir mDir{"shots"};
};

// Sizes round down: 1000 / 3 = 333 and 700 / 3 = 233. The last sample is column 996, row 696, so
// column 999 and row 699 have no place in the file.
TEST_F(Screenshots, ScaledShotTakesEveryThirdColumnAndRowFromZero) {
    setenv("PORT_SHOT_SCALE", "3", 1);
    rt_env_reset_for_tests();
    fill(1000, 700, coded);
    const std::string path = mDir.File("scaled.ppm");
    ASSERT_TRUE(engine_screenshot_scale(path));
    const Ppm ppm = read_ppm(path);
    ASSERT_TRUE(ppm.ok);
    EXPECT_EQ(ppm.width, 333u);
    EXPECT_EQ(ppm.height, 233u);
    // Mismatches are counted rather than expected one by one, so a broken scaler prints a single
    // failure and not up to 77589 of them.
    int wrong = 0;
    for (uint32_t oy = 0; oy < ppm.height; oy++) {
        for (uint32_t ox = 0; ox < ppm.width; ox++) {
            const uint16_t p = coded(3 * ox, 3 * oy);
            // Viewed as unsigned bytes because plain char may be signed, which would turn values
            // above 127 negative in the comparison.
            const auto* rgb = reinterpret_cast<const uint8_t*>(&ppm.rgb[3 * (static_cast<size_t>(oy) * ppm.width + ox)]);
            wrong += rgb[0] != engine_channel_8((p >> 11) & 31) || rgb[1] != engine_channel_8((p >> 6) & 31) ||
                     rgb[2] != engine_channel_8((p >> 1) & 31);
        }
    }
    EXPECT_EQ(wrong, 0);
}

// The extension is matched without regard to case, and only the end of the name counts:
// shot.png.ppm still gives a PPM.
TEST_F(Screenshots, APngNameGetsAPngFileAndOtherNamesPpm) {
    setenv("PORT_SHOT_SCALE", "2", 1);
    rt_env_reset_for_tests();
    fill(40, 30, coded);
    for (const char* name : {"shot.png", "SHOT.PNG"}) {
        const std::string path = mDir.File(name);
        ASSERT_TRUE(engine_screenshot_scale(path)) << name;
        int w = 0;
        int h = 0;
        int channels = 0;
        // Asks for three channels whatever the file holds, so the pixel arithmetic below can step
        // by 3. The buffer has to go back through stbi_image_free, hence the custom deleter.
        std::unique_ptr<uint8_t, void (*)(void*)> rgb(stbi_load(path.c_str(), &w, &h, &channels, 3), stbi_image_free);
        ASSERT_NE(rgb, nullptr) << name << ": " << stbi_failure_reason();
        // The raw signature is checked as well because stb_image picks the decoder by content and
        // also reads binary PPM; a successful load alone would not prove that the file is a PNG.
        std::ifstream file(path, std::ios::binary);
        std::string signature(8, '\0');
        file.read(signature.data(), 8);
        EXPECT_EQ(signature, std::string("\x89PNG\r\n\x1a\n", 8)) << name;
        ASSERT_EQ(w, 20) << name;
        ASSERT_EQ(h, 15) << name;
        int wrong = 0;
        for (int oy = 0; oy < h; oy++) {
            for (int ox = 0; ox < w; ox++) {
                const uint16_t p = coded(uint32_t(2 * ox), uint32_t(2 * oy));
                const uint8_t* px = rgb.get() + 3 * (oy * w + ox);
                wrong += px[0] != engine_channel_8((p >> 11) & 31) || px[1] != engine_channel_8((p >> 6) & 31) ||
                         px[2] != engine_channel_8((p >> 1) & 31);
            }
        }
        EXPECT_EQ(wrong, 0) << name;
    }
    // Any other name keeps the PPM form.
    const std::string ppm_path = mDir.File("shot.png.ppm");
    ASSERT_TRUE(engine_screenshot_scale(ppm_path));
    EXPECT_TRUE(read_ppm(ppm_path).ok);
    // A missing folder is not created on the way; the call returns false.
    EXPECT_FALSE(engine_screenshot_scale(mDir.File("missing/shot.png")));
}

TEST_F(Screenshots, ChannelsWidenToEightBits) {
    // The expected values are five * 255 / 31 rounded down. 16 tells this apart from other
    // methods: 4080 / 31 is 131.6, so 131, where rounding or repeating the top bits would give
    // 132.
    const std::pair<uint32_t, uint8_t> cases[] = {{0, 0}, {1, 8}, {15, 123}, {16, 131}, {30, 246}, {31, 255}};
    for (const auto& [five, eight] : cases) {
        EXPECT_EQ(engine_channel_8(five), eight) << five;
    }
}

TEST_F(Screenshots, FullColourCaptureIsUsedOnlyWhenItHasThePicturesSize) {
    fill_value(4, 2, 31 << 11 | 1);  // red in 16 bits
    struct Case {
        const char* name;
        uint32_t width, height;
        size_t bytes;
        bool fromCapture;
    };
    // A 4 by 2 capture at four bytes per pixel is 32 bytes. The second case has the right byte
    // count but the wrong shape, the third the right shape but one pixel too few; both must fall
    // back to the 16-bit pixels.
    const Case cases[] = {
        {"same size", 4, 2, 32, true},
        {"other width", 8, 1, 32, false},
        {"byte count off", 4, 2, 28, false},
    };
    for (const Case& c : cases) {
        Fast::gFullScreenCaptureWidth = c.width;
        Fast::gFullScreenCaptureHeight = c.height;
        Fast::gFullScreenCapture.assign(c.bytes, 0);
        // The capture stores blue first and red third, while a PPM stores red first, so these
        // values also show whether the order is swapped on the way out.
        for (size_t i = 0; i + 3 < c.bytes; i += 4) {
            Fast::gFullScreenCapture[i] = 200;      // blue
            Fast::gFullScreenCapture[i + 1] = 100;  // green
            Fast::gFullScreenCapture[i + 2] = 50;   // red
        }
        const std::string path = mDir.File("colour.ppm");
        ASSERT_TRUE(engine_write_ppm(path, 4, 2, g_picture.pixels)) << c.name;
        const Ppm ppm = read_ppm(path);
        ASSERT_TRUE(ppm.ok) << c.name;
        // 50, 100, 200 from the capture, or pure red from the 16-bit picture. The explicit length
        // keeps the zero bytes in the string.
        const std::string expected = c.fromCapture ? std::string("\x32\x64\xc8", 3) : std::string("\xff\x00\x00", 3);
        EXPECT_EQ(ppm.rgb.substr(0, 3), expected) << c.name;
        // Byte 21 starts pixel 7, the last of the eight, so a file that mixes both sources is
        // caught too.
        EXPECT_EQ(ppm.rgb.substr(21, 3), expected) << c.name;
    }
}

TEST_F(Screenshots, WritingReportsEveryFailure) {
    fill_value(2, 2, 0xFFFF);
    EXPECT_TRUE(engine_write_ppm(mDir.File("fine.ppm"), 2, 2, g_picture.pixels));
    // The header "P6\n2 2\n255\n" is 11 bytes, and four pixels take 12.
    EXPECT_EQ(std::filesystem::file_size(mDir.File("fine.ppm")), 11u + 12u);
    EXPECT_FALSE(engine_write_ppm(mDir.File("missing/folder.ppm"), 2, 2, g_picture.pixels));
    // On Linux this device opens normally but fails writes with "no space left". So little data
    // can sit in a buffer until it is flushed, so the error may show only at the flush or close.
    if (std::filesystem::exists("/dev/full")) {
        EXPECT_FALSE(engine_write_ppm("/dev/full", 2, 2, g_picture.pixels));
    }
    // 3 by 2 needs six pixels and the vector holds four: the size is checked against the data.
    EXPECT_FALSE(engine_write_ppm(mDir.File("short.ppm"), 3, 2, g_picture.pixels));
    // No picture at all: nothing is written.
    g_picture = FakePicture{};
    EXPECT_FALSE(engine_screenshot_scale(mDir.File("none.ppm")));
    EXPECT_FALSE(std::filesystem::exists(mDir.File("none.ppm")));
}

TEST_F(Screenshots, StopFrameIsWrittenAtFullSizeIntoALongFolder) {
    // A folder path longer than any fixed path buffer: the file lands in it, not beside it.
    std::filesystem::path dir = mDir.Path();
    // Each added component is 200 characters, under the usual 255 limit for one name, so it is the
    // whole path that grows long and not a part of it.
    while (dir.string().size() < 1100) {
        dir /= std::string(200, 'd');
    }
    std::filesystem::create_directories(dir);
    setenv("PORT_SCREENSHOT_DIR", dir.c_str(), 1);
    rt_env_reset_for_tests();
    fill(64, 48, coded);
    engine_mark_stop_frame(42);
    Frame(42);
    const Ppm ppm = read_ppm((dir / "stop_00042.ppm").string());
    ASSERT_TRUE(ppm.ok);
    EXPECT_EQ(ppm.width, 64u);
    EXPECT_EQ(ppm.height, 48u);
    // Writing the picture clears the request; a later frame would otherwise answer it again.
    EXPECT_EQ(engine_pending_stop_frame(), 0u);
}

// The picture asked for at a game frame keeps that frame's name when it is drawn later: the clock
// went on meanwhile, or (in real time) other pictures were read back before it.
TEST_F(Screenshots, AStopPictureIsNamedByTheFrameThatAskedForItNotByWhenItIsDrawn) {
    struct Case {
        bool realtime;
        uint64_t marked;
        uint64_t drawnAt;
    };
    // Drawn at once, drawn three frames later, and in real time with a drawing count below and
    // above the marked frame. The name must follow marked in each case: 52 gives stop_00052.ppm.
    const Case cases[] = {{false, 52, 52}, {false, 52, 55}, {true, 97, 3}, {true, 97, 140}};
    for (const Case& c : cases) {
        // A fresh folder per case, so a stop picture left by the previous case cannot satisfy or
        // spoil this one.
        Testing::TempDir dir("late");
        setenv("PORT_SCREENSHOT_DIR", dir.Path().c_str(), 1);
        if (c.realtime) {
            setenv("PORT_REALTIME", "1", 1);
        } else {
            unsetenv("PORT_REALTIME");
        }
        Reset();
        fill(16, 8, coded);
        testing::internal::CaptureStderr();
        // These frames run before the mark and may save changed-frame pictures of their own, which
        // is why the check below looks just at names starting with stop_.
        for (uint64_t n = 1; n < c.drawnAt; n++) {
            Frame(n);
        }
        engine_mark_stop_frame(c.marked);
        Frame(c.drawnAt);
        testing::internal::GetCapturedStderr();
        std::vector<std::string> stops;
        for (const auto& e : std::filesystem::directory_iterator(dir.Path())) {
            const std::string name = e.path().filename().string();
            if (name.rfind("stop_", 0) == 0) {
                stops.push_back(name);
            }
        }
        char expected[32];
        // Five digits with leading zeros. Even a 20-digit number fits: 5 + 20 + 4 characters and
        // the terminator make 30 of the 32 bytes.
        std::snprintf(expected, sizeof expected, "stop_%05llu.ppm", static_cast<unsigned long long>(c.marked));
        EXPECT_EQ(stops, std::vector<std::string>{expected})
            << "realtime " << c.realtime << ", drawn at " << c.drawnAt;
        EXPECT_TRUE(read_ppm((dir.Path() / expected).string()).ok);
    }
}

// A frame whose own picture the window cannot read back (it was not captured: the full-colour
// copy still holds an earlier frame's) gives no stop picture: neither that earlier picture nor
// the next frame's is saved under its name.
TEST_F(Screenshots, AStopFrameWhosePictureIsNotReadBackSavesNoOtherPictureUnderItsName) {
    setenv("PORT_SCREENSHOT_DIR", mDir.Path().c_str(), 1);
    rt_env_reset_for_tests();
    fill(4, 2, coded);
    Frame(54);
    // The capture left from frame 54: the same size, another picture.
    Fast::gFullScreenCaptureWidth = 4;
    Fast::gFullScreenCaptureHeight = 2;
    // 4 * 2 * 4 bytes matches the picture's size, so the size check alone would accept this old
    // capture. The failed read-back has to be what prevents the file.
    Fast::gFullScreenCapture.assign(4 * 2 * 4, 77);
    g_picture.current = false;
    engine_mark_stop_frame(57);
    testing::internal::CaptureStderr();
    Frame(57);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("[shot] frame 57: its picture could not be read back, no stop picture"), std::string::npos)
        << log;
    // The request is dropped although nothing was saved. If it stayed pending, frame 60, which
    // reads back normally, would be stored under 57's name.
    EXPECT_EQ(engine_pending_stop_frame(), 0u);
    g_picture.current = true;
    Frame(60);
    for (const std::string& name : Files()) {
        EXPECT_EQ(name.rfind("stop_", 0), std::string::npos) << name;
    }
}

TEST_F(Screenshots, ChangedFramesAreSavedEvery15thOr5thReadBack) {
    struct Case {
        bool all;
        bool changing;
        std::vector<std::string> files;
    };
    // Reads are counted from the first frame, 101, so the 15th is frame 115 and the 30th is 130. A
    // still picture is saved at 115 and skipped at 130; with PORT_SCREENSHOT_ALL each 5th read is
    // saved, changed or not.
    const Case cases[] = {
        {false, true, {"frame_00115.ppm", "frame_00130.ppm"}},
        {false, false, {"frame_00115.ppm"}},
        {true, false,
         {"frame_00105.ppm", "frame_00110.ppm", "frame_00115.ppm", "frame_00120.ppm", "frame_00125.ppm",
          "frame_00130.ppm"}},
    };
    for (const Case& c : cases) {
        Testing::TempDir dir("changes");
        setenv("PORT_SCREENSHOT_DIR", dir.Path().c_str(), 1);
        if (c.all) {
            setenv("PORT_SCREENSHOT_ALL", "1", 1);
        } else {
            unsetenv("PORT_SCREENSHOT_ALL");
        }
        Reset();
        testing::internal::CaptureStderr();
        for (uint64_t n = 101; n <= 130; n++) {
            // Doubling n leaves bit 0 clear, so successive pictures differ in their colour bits.
            fill_value(8, 8, static_cast<uint16_t>(c.changing ? n * 2 : 7));
            Frame(n);
        }
        testing::internal::GetCapturedStderr();
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir.Path())) {
            names.push_back(e.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, c.files) << "all " << c.all << " changing " << c.changing;
    }
}

TEST_F(Screenshots, ALimitOfZeroSavesNothingAndSaysSoOnce) {
    setenv("PORT_SCREENSHOT_DIR", mDir.Path().c_str(), 1);
    setenv("PORT_SCREENSHOT_MAX_MB", "0", 1);
    rt_env_reset_for_tests();
    testing::internal::CaptureStderr();
    for (uint64_t n = 1; n <= 60; n++) {
        fill_value(8, 8, static_cast<uint16_t>(n));
        Frame(n);
    }
    const std::string err = testing::internal::GetCapturedStderr();
    // Sixty changing frames give four chances to save, at 15, 30, 45 and 60. Comparing the whole
    // of stderr proves that the notice appears once and that nothing else is logged.
    EXPECT_EQ(err, "[shot] PORT_SCREENSHOT_MAX_MB reached (0 MB written), no more changed frames saved\n");
    EXPECT_TRUE(Files().empty());
}

TEST_F(Screenshots, OnlyStopFramesAreReadWithoutTheFreezeCheck) {
    setenv("PORT_SCREENSHOT_DIR", mDir.Path().c_str(), 1);
    setenv("PORT_SCREENSHOT_STOP_ONLY", "1", 1);
    setenv("PORT_FREEZE_CHECK", "0", 1);
    rt_env_reset_for_tests();
    fill_value(8, 8, 0x1234);
    for (uint64_t n = 1; n <= 30; n++) {
        if (n == 20) {
            engine_mark_stop_frame(20);
        }
        Frame(n);
    }
    // Thirty frames and a single read: with the freeze check off, frames without a stop request
    // skip the read-back altogether.
    EXPECT_EQ(g_picture.reads, 1);
    EXPECT_EQ(Files(), std::vector<std::string>{"stop_00020.ppm"});
    uint64_t retrace = 0;
    size_t repeats = 0;
    EXPECT_TRUE(picture_last_new(&retrace, &repeats));
    // The one picture read for the stop also reaches the repeat tracking, which reports it as the
    // last new one.
    EXPECT_EQ(retrace, 20u);
}

TEST_F(Screenshots, PictureHashReachesTheTrackingWithoutTheLowBits) {
    setenv("PORT_FREEZE_CHECK", "1", 1);
    rt_env_reset_for_tests();
    struct Step {
        uint64_t frame;
        uint16_t value;
        uint64_t lastNew;
    };
    const Step steps[] = {
        {10, 0x8000, 10},
        {11, 0x8000 | 0x18C7, 10},  // only bits the tracking ignores differ
        {12, 0x4000, 12},
    };
    for (const Step& s : steps) {
        fill_value(16, 16, s.value);
        Frame(s.frame);
        uint64_t retrace = 0;
        size_t repeats = 0;
        ASSERT_TRUE(picture_last_new(&retrace, &repeats));
        EXPECT_EQ(retrace, s.lastNew) << s.frame;
    }
    EXPECT_TRUE(Files().empty());
}

TEST_F(Screenshots, NothingIsReadWithoutAFolderOrTheFreezeCheck) {
    setenv("PORT_FREEZE_CHECK", "0", 1);
    rt_env_reset_for_tests();
    fill_value(8, 8, 1);
    for (uint64_t n = 1; n <= 20; n++) {
        Frame(n);
    }
    // Twenty frames pass the 15th, where a changed frame would be due, and still no read happens.
    EXPECT_EQ(g_picture.reads, 0);
}

using ScreenshotsDeathTest = Screenshots;

TEST_F(ScreenshotsDeathTest, AnUnchangedPictureEndsTheRunUnlessToldNotTo) {
    // This style starts the test binary again for the child instead of continuing from a bare
    // fork, so the child reaches the block below with its own fixture.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string dir = mDir.Path().string();
    EXPECT_EXIT(
        {
            setenv("PORT_SCREENSHOT_DIR", dir.c_str(), 1);
            Reset();
            fill_value(8, 8, 0x4321);
            for (uint64_t n = 1; n <= 1000; n++) {
                // The engine is expected to end the process from inside one of these calls with
                // code 0. Running through all 1000 frames reaches the exit with code 5, which
                // fails the expectation.
                Frame(n);
            }
            std::exit(5);
        },
        testing::ExitedWithCode(0), "screen unchanged since frame 15, stopping");

    // What the child set does not reach this process, so the folder is set again. The loop now
    // runs in the test process itself, which goes on to the check only because
    // PORT_SCREENSHOT_NOSTOP keeps the run alive.
    setenv("PORT_SCREENSHOT_DIR", dir.c_str(), 1);
    setenv("PORT_SCREENSHOT_NOSTOP", "1", 1);
    Reset();
    fill_value(8, 8, 0x4321);
    for (uint64_t n = 1; n <= 1000; n++) {
        Frame(n);
    }
    EXPECT_EQ(Files(), std::vector<std::string>{"frame_00015.ppm"});
}

}  // namespace
