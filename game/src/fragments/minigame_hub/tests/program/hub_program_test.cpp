// The real program on the synthetic image booted into the mini-game mode
// (PORT_BOOT_SCENE=state:10): the hub's main menu on its backdrop (the highlighted card at grey
// 255, the others at 200), left with B; the cross-check trace holds the hub's seed line. The whole
// road of free play (menu, players, level, the select, game 0, the flap run, left through its pause
// menu, the select again, then B back to the menu and out), with the cross-check trace's seed line
// per hub run, the pick's "C" line and the state dump's SEL_ members read by the bot on the select.
// And a board game: the dial at 5, a round whose roulette the forced seed 14 stops on the human,
// the die, the card, the select walked to game 0, the flap run played to its banner, the settlement
// giving a computer the card's 5 tokens, the winner show, A to the menu, driven and dumped by the
// bot every frame. Sound on SDL's dummy driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "testing/ProgramShots.h"
#include "testing/SyntheticCartRun.h"

#ifndef NORVANE_EXE
#error "NORVANE_EXE names the program under test"
#endif

namespace {

// The run ended by itself, with exit code 0 and no line of the prefixes that mark a fault; false
// when it was killed at its limit.
bool CleanRun(const Testing::ProgramRun& run) {
    EXPECT_FALSE(run.timed_out) << run.log;
    EXPECT_EQ(run.exit_code, 0) << run.log;
    for (const char* prefix : {"[gfx]", "[minigame]", "[resolve]", "[dma", "[rom]", "[geo]"}) {
        EXPECT_TRUE(run.Lines(prefix).empty()) << prefix << " in:\n" << run.log;
    }
    return !run.timed_out;
}

// The loads of the given fragments (by ROM start) in their order, a fragment loaded again at once
// counted once.
std::vector<std::string> LoadOrder(const Testing::ProgramRun& run, std::initializer_list<const char*> roms) {
    std::vector<std::string> order;
    for (const std::string& rom : run.FragmentRoms()) {
        if (std::find(roms.begin(), roms.end(), rom) != roms.end() && (order.empty() || order.back() != rom)) {
            order.push_back(rom);
        }
    }
    return order;
}

constexpr uint16_t kB = 0x4000;
constexpr uint64_t kMenuShot = 420;
constexpr uint64_t kLeaveAt = 600;

TEST(HubProgram, TheMenuThenBOutOfTheMode) {
    Testing::ProgramRunOptions o;
    o.program = NORVANE_EXE;
    o.env = {"PORT_BOOT_SCENE=state:10", "PORT_TRACE_FRAGMENTS=1", "PORT_XCHECK=xcheck.txt", "PORT_XCHECK_RNG=1",
             "SDL_AUDIO_DRIVER=dummy"};
    o.controllers = "1";
    o.pads = Testing::Presses({{kLeaveAt, kB}});
    o.shots = {kMenuShot};
    o.read_back = {"xcheck.txt"};
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart(
        {"graphics-tables", "minigame-library", "minigame-pages", "minigame-hub", "flap-run", "fragments"}, kLeaveAt + 400, o);
    ASSERT_TRUE(CleanRun(run));
    // The hub, then (B: the mode left) the mode select.
    bool hub = false, after = false;
    for (const std::string& line : run.Lines("[fragment] slot ")) {
        hub = hub || line.find("(ROM 0x303970)") != std::string::npos;
        after = after || (hub && line.find("fragment25") != std::string::npos);
    }
    EXPECT_TRUE(hub) << "the hub was loaded:\n" << run.log;
    EXPECT_TRUE(after) << "the mode was left:\n" << run.log;
    // The backdrop: the blue ramp of archive 8 file 18 (game pixels near the top and the bottom).
    const Testing::Capture* menu = Testing::FirstShot(run, kMenuShot, kMenuShot + 10);
    ASSERT_NE(menu, nullptr) << run.log;
    const Testing::Rgb top = Testing::ScreenPixel(*menu, 8, 8);
    const Testing::Rgb bottom = Testing::ScreenPixel(*menu, 8, 460);
    EXPECT_GT(top.b, top.r + 40) << top.r << "," << top.g << "," << top.b;
    EXPECT_GT(bottom.b, top.b) << "the ramp grows bluer downwards";
    // The four cards' faces, the highlighted one (entry 0, top left) at grey 255, the others at 200
    // (the faces' blank part under the label).
    struct Card {
        int x, y, grey;
    } cards[] = {{160, 205, 255}, {370, 205, 200}, {150, 320, 200}, {370, 320, 200}};
    for (const Card& c : cards) {
        const Testing::Rgb p = Testing::ScreenPixel(*menu, c.x, c.y);
        EXPECT_NEAR(p.r, c.grey, 8) << c.x << "," << c.y;
        EXPECT_NEAR(p.g, c.grey, 8) << c.x << "," << c.y;
        EXPECT_NEAR(p.b, c.grey, 8) << c.x << "," << c.y;
    }
    Testing::KeepShot(*menu, "minigame-hub-menu.png");
    // The hub's seed line in the cross-check trace.
    const std::string trace = run.File("xcheck.txt");
    ASSERT_FALSE(trace.empty()) << run.log;
    EXPECT_NE(trace.find("R func_87E01424"), std::string::npos) << trace.substr(0, 2000);
}

// The whole road: A on the menu (free play), down and A on the player page, A on the level card;
// on the select, opened on the stored game 5, up and left to game 0 and A: the flap run, its page,
// START to the countdown, START to the pause menu, down and A (leave for the select); the select
// again, and B back through the level and player pages to the menu and out of the mode. The bot
// takes the state dump for three frames on the first select (its pads then stand still).
constexpr uint64_t kSelectShot = 1450, kBotFrom = 1500, kPageShot = 2300, kPauseShot = 2590;
constexpr uint64_t kAgainShot = 3100, kMenuAgainShot = 4000, kRoadEnd = 4600;

// The value list of a member of a bot line ("key":value or "key":[values]).
std::vector<long> Member(const std::string& line, const std::string& key) {
    std::vector<long> out;
    const size_t at = line.find("\"" + key + "\":");
    if (at == std::string::npos) {
        return out;
    }
    const char* p = line.c_str() + at + key.size() + 3;
    const bool list = *p == '[';
    p += list ? 1 : 0;
    for (;;) {
        char* end = nullptr;
        out.push_back(std::strtol(p, &end, 10));
        if (!list || *end != ',') {
            break;
        }
        p = end + 1;
    }
    return out;
}

// Grey g of card face g of the synthetic select (sprite file 370 image g: 80 + 10 g, 80 + 10 g, 200).
Testing::Rgb Face(int g, int grey) {
    const auto texel = [grey](int v) { return ((v >> 3) << 3 | (v >> 5)) * grey / 255; };
    return {texel(80 + 10 * g), texel(80 + 10 * g), texel(200)};
}

constexpr int kColumns[4] = {183, 284, 385, 487}, kRows[3] = {197, 277, 357};

TEST(HubProgram, FreePlayToTheFlapRunAndBackToTheSelectThenBOut) {
    constexpr uint16_t kA = 0x8000, kStart = 0x1000, kUp = 0x0800, kDown = 0x0400, kLeft = 0x0200;
    Testing::ProgramRunOptions o;
    o.program = NORVANE_EXE;
    o.env = {"PORT_BOOT_SCENE=state:10", "PORT_TRACE_FRAGMENTS=1", "PORT_XCHECK=xcheck.txt", "PORT_XCHECK_RNG=1",
             "SDL_AUDIO_DRIVER=dummy", "PORT_BOT_OUT=bot.txt", "PORT_BOT_IN=bot-in.txt",
             "PORT_BOT_FROM=" + std::to_string(kBotFrom)};
    o.files = {{"bot-in.txt", "ok\nok\nok\n"}};
    o.controllers = "1";
    o.pads = Testing::Presses({{700, kA}, {900, kDown}, {1000, kA}, {1200, kA}, {1650, kUp}, {1750, kLeft},
                               {1900, kA}, {2350, kStart}, {2550, kStart}, {2570, kDown}, {2610, kA},
                               {3200, kB}, {3500, kB}, {3800, kB}, {4100, kB}});
    o.shots = {kSelectShot, kPageShot, kPauseShot, kAgainShot, kMenuAgainShot};
    o.read_back = {"xcheck.txt", "bot.txt"};
    o.limit = std::chrono::milliseconds(280000);
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart(
        {"graphics-tables", "minigame-library", "minigame-pages", "minigame-hub", "flap-run", "fragments"},
        kRoadEnd, o);
    ASSERT_TRUE(CleanRun(run));
    // The slots in the order of their loads: the hub, game 0, the hub again, the mode select.
    EXPECT_EQ(LoadOrder(run, {"0x303970", "0x25A670", "0x15A040"}),
              (std::vector<std::string>{"0x303970", "0x25A670", "0x303970", "0x15A040"}))
        << run.log;

    const std::string trace = run.File("xcheck.txt"), bot = run.File("bot.txt");
    // A seed line per hub run, one "C" line for the one pick, between them.
    std::vector<std::string> lines;
    for (size_t at = 0; at < trace.size();) {
        const size_t end = trace.find('\n', at);
        const std::string line = trace.substr(at, end - at);
        if (line.rfind("R func_87E01424 ", 0) == 0 || line == "C") {
            lines.push_back(line.substr(0, 1));
        }
        at = end == std::string::npos ? trace.size() : end + 1;
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"R", "C", "R"})) << trace;

    // The state dump on the select: its phase, the picking state with the cursor on the stored
    // game, and the navigation grid (game 5's neighbours up, down, left and right: 1, 9, 4, 6).
    const std::string first = bot.substr(0, bot.find('\n'));
    ASSERT_FALSE(first.empty()) << run.log;
    EXPECT_EQ(Member(first, "SEL_phase"), (std::vector<long>{4})) << first;
    const std::vector<long> select = Member(first, "SEL_menu");
    ASSERT_EQ(select.size(), 7u) << first;
    EXPECT_EQ(select[0], 1) << "picking";
    EXPECT_EQ(select[1], 5) << "the cursor on the stored game";
    const std::vector<long> nav = Member(first, "SEL_nav");
    ASSERT_EQ(nav.size(), 48u) << first;
    EXPECT_EQ(std::vector<long>(nav.begin() + 20, nav.begin() + 24), (std::vector<long>{1, 9, 4, 6}));

    // The pictures: the select on game 5, the flap run's page, the select again on game 0 (the
    // game played), the menu at the end.
    const auto shot = [&run](uint64_t at, const char* name) {
        const Testing::Capture* c = Testing::FirstShot(run, at, at + 10);
        if (c != nullptr) {
            Testing::KeepShot(*c, name);
        }
        return c;
    };
    const Testing::Capture* before = shot(kSelectShot, "minigame-hub-road-select.png");
    const Testing::Capture* page = shot(kPageShot, "minigame-hub-road-flap-run-page.png");
    const Testing::Capture* pause = shot(kPauseShot, "minigame-hub-road-flap-run-pause.png");
    const Testing::Capture* again = shot(kAgainShot, "minigame-hub-road-select-again.png");
    const Testing::Capture* menu = shot(kMenuAgainShot, "minigame-hub-road-menu.png");
    ASSERT_TRUE(before && page && pause && again && menu) << run.log;
    for (int g : {0, 5}) {
        Testing::ExpectColourNear(Testing::ScreenPixel(*before, kColumns[g % 4], kRows[g / 4]), Face(g, g == 5 ? 255 : 200),
                                  "before: card " + std::to_string(g), 6);
        Testing::ExpectColourNear(Testing::ScreenPixel(*again, kColumns[g % 4], kRows[g / 4]), Face(g, g == 0 ? 255 : 200),
                                  "again: card " + std::to_string(g), 6);
    }
    const Testing::Rgb bar = Testing::ScreenPixel(*page, 460, 90);
    EXPECT_TRUE(bar.b > 150 && bar.r < 100 && bar.g < 100) << "the page's first bar: " << bar.r << "," << bar.g << "," << bar.b;
    const Testing::Rgb mark = Testing::ScreenPixel(*pause, 220, 224);
    EXPECT_TRUE(mark.r > 200 && mark.g > 200 && mark.b < 80) << "the second entry's mark: " << mark.r << "," << mark.g << "," << mark.b;
    Testing::ExpectColourNear(Testing::ScreenPixel(*menu, 160, 205), {255, 255, 255}, "the menu's first card", 8);
}

// Board play to its end. Down and A on the menu (board play), down and A on the player page (port
// 0 human), A on the level card, the goal dial turned down twice to 5 and confirmed. From
// kBoardBotFrom the bot drives pad 1 and takes the state dump every frame. Seed 14 of the forced
// generator makes the first round's roulette stop on port 0, the human: A to take the die, A to
// throw it (the die's tables read zeros, so the roll's timeout decides the face), A after the card.
// The first round's cards (set 1) are worth 5 with a free choice, so the select opens on the
// stored game 5 for the human: up and left to game 0 and A, the flap run, START through its page,
// then A every 1.5 s (the human's flaps, the banner). The computer that wins the flap run takes the
// card's 5 tokens and reaches the goal: the winner show, A, and the menu.
constexpr uint64_t kBoardBotFrom = 1550, kFlapShot = 6000, kSettleShot = 11300, kShowShot = 11800;
constexpr uint64_t kBoardMenuShot = 12300, kBoardEnd = 12400;

struct DumpLine {
    uint64_t frame;
    std::string text;
};

std::vector<DumpLine> DumpLines(const std::string& bot) {
    std::vector<DumpLine> out;
    std::istringstream in(bot);
    for (std::string line; std::getline(in, line);) {
        if (const std::vector<long> f = Member(line, "frame"); !f.empty()) {
            out.push_back({uint64_t(f[0]), line});
        }
    }
    return out;
}

TEST(HubProgram, BoardPlayFromTheDialThroughTheFlapRunToTheWinnerShowAndTheMenu) {
    constexpr uint16_t kA = 0x8000, kStart = 0x1000, kUp = 0x0800, kDown = 0x0400, kLeft = 0x0200;
    std::map<uint64_t, uint16_t> presses = {{1550, kA}, {1610, kA}, {1850, kA}, {1910, kA}, {4070, kA},
                                            {4200, kUp}, {4240, kLeft}, {4290, kA}, {4400, kStart}, {4500, kStart}};
    for (uint64_t f = 4700; f <= 12080; f += 90) {
        presses[f] = kA;
    }
    std::string bot_in;
    for (uint64_t f = kBoardBotFrom; f <= kBoardEnd; f++) {
        const auto held = presses.upper_bound(f);
        if (held != presses.begin() && f < std::prev(held)->first + 3) {
            bot_in += "pad 1 " + std::to_string(std::prev(held)->second) + " 0 0\n";
        }
        bot_in += "ok\n";
    }
    Testing::ProgramRunOptions o;
    o.program = NORVANE_EXE;
    o.env = {"PORT_BOOT_SCENE=state:10", "PORT_TRACE_FRAGMENTS=1", "PORT_XCHECK=xcheck.txt", "PORT_XCHECK_RNG=14",
             "PORT_SPEED=max", "SDL_AUDIO_DRIVER=dummy", "PORT_BOT_OUT=bot.txt", "PORT_BOT_IN=bot-in.txt",
             "PORT_BOT_FROM=" + std::to_string(kBoardBotFrom)};
    o.files = {{"bot-in.txt", bot_in}};
    o.controllers = "1";
    o.pads = Testing::Presses({{500, kDown}, {600, kA}, {800, kDown}, {900, kA}, {1100, kA}, {1300, kDown},
                               {1400, kDown}, {1500, kA}});
    o.shots = {kFlapShot, kSettleShot, kShowShot, kBoardMenuShot};
    o.read_back = {"bot.txt"};
    o.limit = std::chrono::milliseconds(280000);
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart(
        {"graphics-tables", "minigame-library", "minigame-pages", "minigame-hub", "flap-run", "fragments"},
        kBoardEnd, o);
    ASSERT_TRUE(CleanRun(run));
    // The hub, the flap run, the hub again.
    EXPECT_EQ(LoadOrder(run, {"0x303970", "0x25A670"}), (std::vector<std::string>{"0x303970", "0x25A670", "0x303970"}))
        << run.log;

    const std::vector<DumpLine> dump = DumpLines(run.File("bot.txt"));
    ASSERT_GT(dump.size(), 10000u) << run.log;
    EXPECT_EQ(Member(dump.front().text, "SEL_phase"), (std::vector<long>{5})) << "board play";
    EXPECT_EQ(Member(dump.front().text, "MG_goal"), (std::vector<long>{5})) << "the dial's goal";
    EXPECT_EQ(Member(dump.front().text, "MG_humans"), (std::vector<long>{1}));

    // The round: the die settles on a face, the card is taken (round value 5), the select's cursor
    // walks 5, 1, 0 and game 0 is picked and marked played.
    long face = -1;
    std::vector<long> cursor;
    bool picked = false, flap_run = false;
    for (const DumpLine& d : dump) {
        if (d.text.find("\"FRAG\":\"fragment49\"") != std::string::npos) {
            flap_run = true;
            continue;
        }
        if (face < 0 && Member(d.text, "SEL_sub") == std::vector<long>{4}) {
            face = Member(d.text, "SEL_die")[0];
            EXPECT_EQ(Member(d.text, "MG_round")[1], 5) << "the card's value, frame " << d.frame;
        }
        const std::vector<long> menu = Member(d.text, "SEL_menu");
        if (Member(d.text, "SEL_state") == std::vector<long>{2} && menu.size() == 7 && menu[0] == 1 &&
            (cursor.empty() || cursor.back() != menu[1])) {
            cursor.push_back(menu[1]);
        }
        if (!picked && menu.size() == 7 && menu[0] == 2) {
            picked = true;
            EXPECT_EQ(menu[1], 0) << "picked at frame " << d.frame;
            EXPECT_EQ(Member(d.text, "MG_played")[0] & 1, 1) << "game 0 played";
        }
    }
    EXPECT_TRUE(face >= 0 && face <= 5) << face;
    EXPECT_EQ(cursor, (std::vector<long>{5, 1, 0}));
    EXPECT_TRUE(picked && flap_run);

    // After the flap run: the settlement counts the card's tokens to one computer up to the goal,
    // then the winner show, and A leaves it for the menu.
    long winner = -1;
    bool show = false;
    for (const DumpLine& d : dump) {
        const std::vector<long> tokens = Member(d.text, "MG_tokens");
        if (winner < 0 && tokens.size() == 4) {
            const auto at = std::find(tokens.begin(), tokens.end(), 5);
            if (at != tokens.end()) {
                winner = long(at - tokens.begin());
                EXPECT_EQ(std::count(tokens.begin(), tokens.end(), 0), 3) << d.text;
                EXPECT_EQ(Member(d.text, "SEL_state"), (std::vector<long>{3})) << "the settlement";
            }
        }
        const std::vector<long> state = Member(d.text, "SEL_state");
        show = show || (winner >= 0 && !state.empty() && (state[0] == 5 || state[0] == 7));
    }
    EXPECT_GT(winner, 0) << "a computer wins the flap run";
    EXPECT_TRUE(show) << "the winner show";
    EXPECT_EQ(Member(dump.back().text, "SEL_phase"), (std::vector<long>{0})) << "the menu";

    const auto shot = [&run](uint64_t at, const char* name) {
        const Testing::Capture* c = Testing::FirstShot(run, at, at + 10);
        if (c != nullptr) {
            Testing::KeepShot(*c, name);
        }
        return c;
    };
    const Testing::Capture* flap = shot(kFlapShot, "minigame-hub-board-flap-run.png");
    const Testing::Capture* settle = shot(kSettleShot, "minigame-hub-board-settlement.png");
    const Testing::Capture* lifted = shot(kShowShot, "minigame-hub-board-winner-show.png");
    const Testing::Capture* menu = shot(kBoardMenuShot, "minigame-hub-board-menu-after.png");
    ASSERT_TRUE(flap && settle && lifted && menu) << run.log;
    // On the winner show the winner's panel is lifted above the others: its five cells up to the
    // goal lit, the panel itself beyond; the other panels' cells show the empty token.
    for (int i = 0; i < 6; i++) {
        const Testing::Rgb c = Testing::ScreenPixel(*lifted, 212 + (55 * i + 1) / 2, 108);
        if (i < 5) {
            Testing::ExpectColourNear(c, {255, 255, 255}, "lit cell " + std::to_string(i), 8);
        } else {
            Testing::ExpectColourNear(c, {255, 0, 0}, "the panel beyond the goal", 8);
        }
    }
    Testing::ExpectColourNear(Testing::ScreenPixel(*lifted, 212, 238), {255, 213, 41}, "an empty token cell", 10);
    // The menu again, its highlight still on board play.
    Testing::ExpectColourNear(Testing::ScreenPixel(*menu, 150, 320), {255, 255, 255}, "the board play card", 8);
    Testing::ExpectColourNear(Testing::ScreenPixel(*menu, 160, 205), {200, 200, 200}, "the free play card", 8);
}

}  // namespace
