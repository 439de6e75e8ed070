// The overlays over the game picture for real: the program's window with OpenGL on an X server of
// its own (Xvfb at 1920 x 1080: the one scripts/test starts is smaller), a 4:3 game picture,
// synthetic snapshots, and the window's pixels read back with the GUI drawn. With NORVANE_SHOT_DIR set, the pictures are
// written there as overlay-summary-bars.png, overlay-seed-hint.png and overlay-seed-entry.png.
#include <gtest/gtest.h>

#include <stb/stb_image_write.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fast/GfxWindowBackendSDL.h"
#include "app/EngineState.h"
#include "host/enhancements/Cards.h"
#include "host/enhancements/Mailboxes.h"
#include "app/enhancements_gui/Overlays.h"
#include "host/enhancements/tests/GlyphImage.h"
#include "host/runtime/cart_rom.h"
#include "host/runtime/game_hooks.h"
#include "host/runtime/rt_env.h"
#include "testing/HeadlessGui.h"
#include "testing/ReadBackWindow.h"
#include "vev/bridge/consolevariablebridge.h"

// Last: Xlib's macros (None, Status, ...) would clash with the headers above.
#include <X11/Xlib.h>

namespace {

constexpr uint32_t kW = 1920;
constexpr uint32_t kH = 1080;

// The game's rule in short: green from half, yellow from a quarter, else red.
int32_t TestHpColour(uint16_t hp, uint16_t maxHp) {
    return hp * 2 >= maxHp ? 0 : hp * 4 >= maxHp ? 1 : 2;
}

struct Rgb {
    int r, g, b;
};

bool Near(const uint8_t* p, Rgb c, int tolerance = 10) {
    return std::abs(p[0] - c.r) <= tolerance && std::abs(p[1] - c.g) <= tolerance && std::abs(p[2] - c.b) <= tolerance;
}

std::string Describe(const uint8_t* p) {
    return std::string("(") + std::to_string(p[0]) + ", " + std::to_string(p[1]) + ", " + std::to_string(p[2]) + ")";
}

// Starts Xvfb with a 1920 x 1080 screen and points DISPLAY at it; false when it cannot start.
bool StartXServer(pid_t* server) {
    int fds[2];
    if (::pipe(fds) != 0) {
        return false;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        // It ends with its last client: this process's connections close when it exits.
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
                 "-terminate", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string number;
    char c = 0;
    while (pid > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') {
        number += c;
    }
    ::close(fds[0]);
    if (pid <= 0 || number.empty()) {
        return false;
    }
    *server = pid;
    setenv("DISPLAY", (":" + number).c_str(), 1);
    return true;
}

class OverlaysOnOpenGl : public testing::Test {
protected:
    // The server stays the process's display: SDL keeps its connection after the window is gone.
    // A client of the suite's own holds it until the windows have connected.
    static void SetUpTestSuite() {
        serverStarted = StartXServer(&server);
        if (serverStarted) {
            holder = XOpenDisplay(nullptr);
        }
    }
    static void TearDownTestSuite() {
        if (holder != nullptr) {
            XCloseDisplay(holder);
            holder = nullptr;
        }
    }
    static inline pid_t server = 0;
    static inline bool serverStarted = false;
    static inline Display* holder = nullptr;

    void SetUp() override {
        if (!serverStarted && std::getenv("DISPLAY") == nullptr) {
            GTEST_SKIP() << "no X server";
        }
        // The 320 x 240 picture shown 4:3 at full height.
        env.cvars->SetInteger("gLowResMode", 1);
        CVarBridgeSetInstance(env.cvars);
        Testing::OpenGlTestWindow made = Testing::OpenReadBackWindow(env, int(kW), int(kH));
        window = made.window;
        deck = made.deck;
        if (window == nullptr) {
            GTEST_SKIP() << "no OpenGL window";
        }
        if (window->GetWidth() != kW || window->GetHeight() != kH) {
            GTEST_SKIP() << "the X screen holds no 1920 x 1080 window (" << window->GetWidth() << " x "
                         << window->GetHeight() << ")";
        }
        engine_set_window(window);
        enh_overlays_reset_for_tests();
        enh_mailboxes_reset_for_tests();
        enh_create_overlays(window->GetGui().get());
        GameHooks hooks;
        hooks.hp_bar_color = TestHpColour;
        game_hooks_set(hooks);
        // The game font's gender signs come from a synthetic image.
        const std::string rom = env.Dir().File("glyphs.z64");
        Testing::GlyphImage glyphs;
        std::ofstream(rom, std::ios::binary)
            .write(reinterpret_cast<const char*>(glyphs.bytes.data()), std::streamsize(glyphs.bytes.size()));
        ASSERT_TRUE(cart_rom_load(rom.c_str()));
    }
    void TearDown() override {
        engine_set_window(nullptr);
        game_hooks_set(GameHooks());
        enh_set_card_frame_buffer(0, 0);
        enh_set_card_frame_buffer(1, 0);
        enh_overlays_reset_for_tests();
        enh_mailboxes_reset_for_tests();
        enh_clock_set_for_tests(-1);
        unsetenv("PORT_SEEDED_CUP");
        rt_env_reset_for_tests();
        CVarBridgeSetInstance(nullptr);
        Testing::OpenGlTestWindow made{window, deck};
        Testing::CloseReadBackWindow(env, made);
        deck.reset();
        window.reset();
    }
    // One frame over a red game picture; pixels bottom-up.
    std::vector<uint8_t> Frame() {
        uint32_t rw = 0;
        uint32_t rh = 0;
        window->Picture({}, &rw, &rh);
        return window->Picture(Testing::Solid(rw, rh, 200, 0, 0), &rw, &rh);
    }
    const uint8_t* At(const std::vector<uint8_t>& pixels, float x, float y) {
        return Testing::At(pixels, window->GetWidth(), window->GetHeight(), uint32_t(x), uint32_t(y));
    }
    // How many pixels of the rectangle pass the test.
    int Count(const std::vector<uint8_t>& pixels, float x0, float y0, float x1, float y1,
              const std::function<bool(const uint8_t*)>& test) {
        int n = 0;
        for (float y = y0; y < y1; y += 1.0f) {
            for (float x = x0; x < x1; x += 1.0f) {
                n += test(At(pixels, x, y)) ? 1 : 0;
            }
        }
        return n;
    }
    void Shot(const std::vector<uint8_t>& pixels, const char* name) {
        const char* dir = std::getenv("NORVANE_SHOT_DIR");
        if (dir == nullptr) {
            return;
        }
        const uint32_t w = window->GetWidth();
        const uint32_t h = window->GetHeight();
        std::vector<uint8_t> rows(pixels.size());
        for (uint32_t y = 0; y < h; y++) {
            std::memcpy(&rows[size_t(y) * w * 4], &pixels[size_t(h - 1 - y) * w * 4], size_t(w) * 4);
        }
        stbi_write_png((std::string(dir) + "/" + name).c_str(), int(w), int(h), 4, rows.data(), int(w) * 4);
    }

    void SeedHintAndPanel();

    Testing::GuiContext env;
    std::shared_ptr<Testing::ReadBackWindow> window;
    std::shared_ptr<LUX::ControlDeck> deck;
};

void Name(char (&field)[32], const char* text) {
    std::memset(field, 0, sizeof field);
    std::strncpy(field, text, sizeof field - 1);
}

SummarySnapshot Battle() {
    SummarySnapshot s{};
    const uint16_t strike[4] = {33, 0, 0, 0};
    card_set_init(&s.sides[0], 2, 2, 0);
    card_fill(&s.sides[0], 0, 25, 50, 90, 100, strike, 90, 140);
    card_fill(&s.sides[0], 1, 6, 50, 50, 100, strike, 90, 140);
    Name(s.nicknames[0][0], "NOVA");
    Name(s.moveNames[0][0][0], "STRIKE");
    s.genderClass[0][1] = 1;  // an empty nickname, then the sign
    const uint16_t four[4] = {10, 20, 30, 40};
    card_set_init(&s.sides[1], 5, 5, 1);
    const uint16_t hp[5] = {100, 100, 40, 10, 0};
    for (int i = 0; i < 5; i++) {
        card_fill(&s.sides[1], i, uint8_t(150 + i), 60, hp[i], 100, four, 90, 0);
        Name(s.nicknames[1][i], "FOE");
        for (int k = 0; k < 4; k++) {
            Name(s.moveNames[1][i][k], "CINDER");
            s.moveTypes[1][i][k] = 9;
        }
    }
    card_set_active(&s.sides[1], 0);
    for (int side = 0; side < 2; side++) {
        for (int i = 0; i < s.sides[side].count; i++) {
            s.speciesShown[side][i] = s.sides[side].cards[i].speciesShown;
            s.speedShown[side][i] = card_speed_range(s.sides[side].cards[i]);
        }
    }
    s.portraitReady[1][0] = 1;
    s.viewer = 0;
    return s;
}

// The layout of the cards at 1920 x 1080 with a 4:3 picture: 240-pixel margins.
struct Layout {
    float o = 0.156f * kH;
    float pitch = o + 0.008f * kH;
    float m = std::min(0.34f * kH, 240.0f - 0.024f * kH);
    float u = (240.0f - m) / 2.0f;
    float n = std::max(2.0f, 0.06f * o);
    float p = std::min(0.34f * m, o - 2.0f * n);
    float q = (o - 2.0f * n) / 7.0f;
    float CardX(int side) const { return side == 0 ? u : kW - 240.0f + u; }
    float CardY(int i) const { return 0.012f * kH + float(i) * pitch; }
    float ColumnX(int side) const { return side == 0 ? CardX(0) + n + p + n : CardX(1) + n; }
    float ColumnWidth() const { return m - 3.0f * n - p; }
    float BarMiddle(int i) const { return CardY(i) + n + q + q / 2.0f; }
    float PortraitX(int side) const { return side == 0 ? CardX(0) + n : CardX(1) + m - n - p; }
    float PortraitY(int i) const { return CardY(i) + (o - p) / 2.0f; }
};

TEST_F(OverlaysOnOpenGl, CardsSeedHintAndPanelOverThePicture) {
    const Layout l;
    enh_post_summary(Battle());
    Frame();  // the card frame buffers are made
    const int32_t target = enh_card_frame_buffer(1);
    ASSERT_GT(target, 0);
    // Cell 0 of side 1: left half red, right half blue.
    std::vector<uint8_t> cells(960 * 160 * 4, 0);
    for (uint32_t y = 0; y < 160; y++) {
        for (uint32_t x = 0; x < 160; x++) {
            uint8_t* px = &cells[(size_t(y) * 960 + x) * 4];
            px[x < 80 ? 0 : 2] = 255;
            px[3] = 255;
        }
    }
    window->GetRenderingApi()->WriteFramebufferPixels(target, 960, 160, cells.data());
    enh_post_summary(Battle());
    const std::vector<uint8_t> pixels = Frame();
    Shot(pixels, "overlay-summary-bars.png");

    EXPECT_TRUE(Near(At(pixels, kW / 2.0f, kH / 2.0f), {200, 0, 0})) << "the game picture in the middle";
    // Both margins hold cards; the out card has its yellow border.
    EXPECT_TRUE(Near(At(pixels, l.CardX(0) + 4, l.CardY(0) + l.o / 2), {18, 22, 36}, 8))
        << Describe(At(pixels, l.CardX(0) + 4, l.CardY(0) + l.o / 2));
    EXPECT_TRUE(Near(At(pixels, l.CardX(1) + 1.5f, l.CardY(0) + l.o / 2), {248, 216, 48}, 16))
        << Describe(At(pixels, l.CardX(1) + 1.5f, l.CardY(0) + l.o / 2));
    EXPECT_FALSE(Near(At(pixels, l.CardX(1) + 1.5f, l.CardY(1) + l.o / 2), {248, 216, 48}, 40)) << "not out";
    // Green, yellow and red bars; a fainted card's bar is empty.
    const struct {
        int card;
        Rgb colour;
    } bars[] = {{1, {72, 216, 96}}, {2, {248, 208, 48}}, {3, {240, 72, 56}}, {4, {48, 48, 48}}};
    for (const auto& b : bars) {
        const uint8_t* px = At(pixels, l.ColumnX(1) + 3, l.BarMiddle(b.card));
        EXPECT_TRUE(Near(px, b.colour, 12)) << "card " << b.card << " " << Describe(px);
    }
    // The right portrait is the cell mirrored: blue on its left, red on its right.
    const uint8_t* leftOfPortrait = At(pixels, l.PortraitX(1) + 12, l.PortraitY(0) + l.p / 2);
    const uint8_t* rightOfPortrait = At(pixels, l.PortraitX(1) + l.p - 12, l.PortraitY(0) + l.p / 2);
    EXPECT_TRUE(Near(leftOfPortrait, {0, 0, 255}, 12)) << Describe(leftOfPortrait);
    EXPECT_TRUE(Near(rightOfPortrait, {255, 0, 0}, 12)) << Describe(rightOfPortrait);
    // The gender sign of the game's font after the (empty) nickname: grey 0xA x 17.
    const float a = 0.86f * l.q;
    const uint8_t* sign = At(pixels, l.ColumnX(0) + 0.2f * a + 2.0f, l.CardY(1) + l.n - 0.13f * a + 0.55f * a);
    EXPECT_TRUE(Near(sign, {170, 170, 170}, 24)) << Describe(sign);
    // The viewer's move shows in its type's light colour; the opponent's unseen moves show "-" only.
    // Light type 0 (202, 202, 174) and type 9 (246, 178, 130), over the dark card, anti-aliased.
    auto strike = [](const uint8_t* p) { return p[0] > 90 && std::abs(p[0] - p[1]) < 12 && p[0] - p[2] > 8; };
    auto cinder = [](const uint8_t* p) { return p[0] > 90 && p[0] - p[2] > 40; };
    auto lit = [](const uint8_t* p) { return p[0] > 60 && p[1] > 60 && p[2] > 60; };
    const float movesTop = l.n + 2.0f * l.q;
    const float movesBottom = l.n + 6.0f * l.q;
    EXPECT_GT(Count(pixels, l.ColumnX(0), l.CardY(0) + movesTop, l.ColumnX(0) + l.ColumnWidth(),
                    l.CardY(0) + movesTop + l.q, strike),
              10);
    EXPECT_EQ(Count(pixels, l.ColumnX(1), l.CardY(1) + movesTop, l.ColumnX(1) + l.ColumnWidth(),
                    l.CardY(1) + movesBottom, cinder),
              0);
    EXPECT_GT(Count(pixels, l.ColumnX(1), l.CardY(1) + movesTop, l.ColumnX(1) + l.ColumnWidth(),
                    l.CardY(1) + movesBottom, lit),
              8)
        << "the dashes";

    // A snapshot 250 ms old draws nothing.
    enh_clock_set_for_tests(5000000000);
    enh_post_summary(Battle());
    enh_clock_set_for_tests(5000000000 + 251000000);
    const std::vector<uint8_t> stale = Frame();
    EXPECT_TRUE(Near(At(stale, l.CardX(0) + 4, l.CardY(0) + l.o / 2), {0, 0, 0}, 4))
        << Describe(At(stale, l.CardX(0) + 4, l.CardY(0) + l.o / 2));
    enh_clock_set_for_tests(-1);

    // A 4:3 window has no margins: nothing.
    SDL_Window* sdl = static_cast<Fast::GfxWindowBackendSDL*>(window->GetWindowBackendObject())->GetSdlWindow();
    SDL_SetWindowSize(sdl, 1440, 1080);
    SDL_SyncWindow(sdl);
    window->HandleEvents();
    Frame();
    enh_post_summary(Battle());
    const std::vector<uint8_t> narrow = Frame();
    ASSERT_EQ(window->GetWidth(), 1440u);
    EXPECT_EQ(Count(narrow, 0, 0, 240, 1080, [](const uint8_t* p) { return !Near(p, {200, 0, 0}, 6); }), 0)
        << "only the game picture in the left part";
    SDL_SetWindowSize(sdl, int(kW), int(kH));
    SDL_SyncWindow(sdl);
    window->HandleEvents();
    Frame();
    enh_mailboxes_reset_for_tests();
    ASSERT_EQ(window->GetWidth(), kW);
    SeedHintAndPanel();
}

// In the same window as the cards: a second window of the process shows the GUI's font atlas
// texture of the first one, which is gone.
void OverlaysOnOpenGl::SeedHintAndPanel() {
    setenv("PORT_SEEDED_CUP", "1", 1);
    rt_env_reset_for_tests();
    const float k = kH / 480.0f;
    const float left = (kW - 640.0f * k) / 2.0f;
    auto at = [&](const std::vector<uint8_t>& pixels, float x, float y) { return At(pixels, left + x * k, y * k); };

    enh_post_seed_entry({0, 0.0f, 0, 0, 1, 0});
    const std::vector<uint8_t> hint = Frame();
    Shot(hint, "overlay-seed-hint.png");
    EXPECT_TRUE(Near(at(hint, 618, 472), {78, 0, 0}, 12)) << Describe(at(hint, 618, 472));
    EXPECT_GT(Count(hint, left + 500 * k, 452 * k, left + 620 * k, 474 * k,
                    [](const uint8_t* p) { return p[1] > 200 && p[2] > 200; }),
              30)
        << "the hint's text";

    enh_post_seed_entry({1, 1.0f, 4, 0x0000A1F0, 0, 0});
    const std::vector<uint8_t> panel = Frame();
    Shot(panel, "overlay-seed-entry.png");
    EXPECT_TRUE(Near(at(panel, 325, 247), {48, 80, 144}, 8)) << "the chosen digit " << Describe(at(panel, 325, 247));
    EXPECT_TRUE(Near(at(panel, 181, 247), {32, 40, 64}, 8)) << Describe(at(panel, 181, 247));
    EXPECT_TRUE(Near(at(panel, 338, 207), {248, 216, 48}, 12)) << "the triangle above";
    EXPECT_TRUE(Near(at(panel, 338, 257), {248, 216, 48}, 12)) << "the triangle below";
    EXPECT_FALSE(Near(at(panel, 302, 207), {248, 216, 48}, 40)) << "none above the next digit";
    // Each box holds its digit.
    for (int i = 0; i < 8; i++) {
        const float x = 179.0f + 36.0f * float(i);
        EXPECT_GT(Count(panel, left + x * k, 216 * k, left + (x + 30) * k, 248 * k,
                        [](const uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; }),
                  20)
            << "digit " << i;
    }
}

}  // namespace
