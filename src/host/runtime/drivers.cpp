/*
 * Lets outside scripts play the game over pairs of files or pipes. The bot is asked on each
 * retrace and writes the pads directly; the planner is asked at command points, at polls it
 * requested or after a quiet spell, and its presses go into the replay table. Both exchanges are
 * lock-step: the state is written and flushed, then replies are read until a line starting with
 * "ok", so the calling thread stands still while the script thinks. A script that closes its pipe
 * turns its driver off.
 */
#include "host/runtime/drivers.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "host/runtime/replay_table.h"
#include "host/runtime/rt_env.h"
#include "host/runtime/run_state.h"
#include "host/runtime/sp_task.h"
#include "host/save/PortFile.h"
#include "vev/platform/Platform.h"

namespace {

constexpr size_t kMaxReply = 255;
// Room for one state dump, including the terminating zero.
constexpr size_t kBotDumpBytes = 8192;

std::atomic<DriverStateDump> g_bot_dump{nullptr};
std::atomic<DriverStateDump> g_planner_dump{nullptr};

enum class Reply { Line, TooLong, End };

// One reply line without its line end. A line longer than kMaxReply characters is read whole.
Reply read_reply(std::FILE* in, std::string& line) {
    // fgets returns at most 255 characters here, so a longer line arrives in pieces that are
    // joined until the line end. A last line without a line end still counts as a reply; End means
    // that nothing at all was read.
    line.clear();
    char chunk[256];
    bool any = false;
    while (std::fgets(chunk, sizeof chunk, in) != nullptr) {
        any = true;
        line.append(chunk);
        if (!line.empty() && line.back() == '\n') {
            break;
        }
    }
    if (!any) {
        return Reply::End;
    }
    // Measured on a copy, so that line keeps its line end for as_read. A body of 255 characters
    // passes and one of 256 is too long.
    std::string body = line;
    while (!body.empty() && (body.back() == '\n' || body.back() == '\r')) {
        body.pop_back();
    }
    return body.size() > kMaxReply ? Reply::TooLong : Reply::Line;
}

// As the driver sent it, with a line end.
std::string as_read(const std::string& line) {
    return !line.empty() && line.back() == '\n' ? line : line + "\n";
}

std::string env_text(const char* name) {
    const char* v = rt_env_raw(name);
    return v != nullptr ? std::string(v) : std::string();
}

// Opens the output, then the input; false (with the message) when either fails.
bool open_pair(const char* tag, const char* outName, const char* inName, std::FILE*& out, std::FILE*& in) {
    if (!rt_env_present(outName) || !rt_env_present(inName)) {
        return false;
    }
    // A driver that goes away must end its protocol ("closed its pipe"), not the program.
    Vev::Platform::IgnoreBrokenPipes();
    const std::string outPath = env_text(outName);
    const std::string inPath = env_text(inName);
    // With named pipes each open waits for the other side, so a script has to open its reading end
    // of this one first and its writing end of the other second.
    out = port_fopen(outPath.c_str(), "w");
    in = out != nullptr ? port_fopen(inPath.c_str(), "r") : nullptr;
    if (out == nullptr || in == nullptr) {
        if (out != nullptr) {
            std::fclose(out);
            out = nullptr;
        }
        std::fprintf(stderr, "[%s] cannot open %s / %s\n", tag, outPath.c_str(), inPath.c_str());
        return false;
    }
    return true;
}

// Bot: the clock thread's only.
struct Bot {
    // Set at the first attempt, even a failed one, so the environment is looked at and the files
    // are opened only once.
    bool decided = false;
    bool on = false;
    std::FILE* out = nullptr;
    std::FILE* in = nullptr;
    uint64_t from = 0;
};
Bot g_bot;

void bot_decide() {
    g_bot.decided = true;
    if (!open_pair("bot", "PORT_BOT_OUT", "PORT_BOT_IN", g_bot.out, g_bot.in)) {
        return;
    }
    if (const char* from = rt_env_raw("PORT_BOT_FROM")) {
        g_bot.from = std::strtoull(from, nullptr, 10);
    }
    g_bot.on = true;
    std::fprintf(stderr, "[bot] on, from frame %llu\n", static_cast<unsigned long long>(g_bot.from));
}

// Planner, guarded by the planner mutex.
struct Planner {
    bool decided = false;
    std::FILE* out = nullptr;
    std::FILE* in = nullptr;
    // Frames without an exchange after which the planner is asked anyway.
    uint64_t idle = 1500;
    // The frame at which the script wants to be asked again; 0 means none.
    uint64_t nextPoll = 0;
    uint64_t lastExchange = 0;
};
std::mutex g_planner_mutex;
Planner g_planner;

void planner_decide() {
    g_planner.decided = true;
    std::FILE* out = nullptr;
    std::FILE* in = nullptr;
    if (!open_pair("planner", "PORT_PLANNER_OUT", "PORT_PLANNER_IN", out, in)) {
        return;
    }
    g_planner.out = out;
    g_planner.in = in;
    if (const char* idle = rt_env_raw("PORT_PLANNER_IDLE")) {
        g_planner.idle = std::strtoull(idle, nullptr, 10);
    }
    std::fprintf(stderr, "[planner] on\n");
}

void write_dump(std::FILE* out, DriverStateDump dump, size_t room) {
    if (dump == nullptr) {
        return;
    }
    std::string buffer(room, '\0');
    const size_t n = dump(buffer.data(), buffer.size());
    // dump may report more than it could store, so the length is capped at room - 1, that is 8191
    // bytes.
    std::fwrite(buffer.data(), 1, std::min(n, room - 1), out);
}

// One exchange; the planner mutex is held.
void planner_poll(const char* event, uint64_t frame, bool withState) {
    std::fprintf(g_planner.out, "%s %llu\n", event, static_cast<unsigned long long>(frame));
    if (withState) {
        write_dump(g_planner.out, g_planner_dump.load(), kBotDumpBytes);
    }
    std::fputs("?\n", g_planner.out);
    // Without the flush the question could stay in the buffer while both sides wait for each
    // other.
    std::fflush(g_planner.out);
    // Every exchange, whatever its event, restarts the idle count.
    g_planner.lastExchange = frame;
    std::string line;
    for (;;) {
        const Reply r = read_reply(g_planner.in, line);
        if (r == Reply::End) {
            std::fprintf(stderr, "[planner] the script closed its pipe\n");
            // A null out is what marks the planner as off everywhere else; decided stays true, so
            // it is not opened again.
            g_planner.out = nullptr;
            g_planner.in = nullptr;
            return;
        }
        unsigned long long at = 0;
        unsigned buttons = 0;
        unsigned duration = 0;
        if (r == Reply::Line && line.compare(0, 2, "ok") == 0) {
            return;
        }
        if (r == Reply::Line && std::sscanf(line.c_str(), "p %llu %u %u", &at, &buttons, &duration) == 3) {
            if (at <= frame) {
                std::fprintf(stderr, "[planner] press at %llu is not after frame %llu\n", at,
                             static_cast<unsigned long long>(frame));
            }
            // A press is two table entries: "p 1200 32768 4" sets buttons 0x8000 at frame 1200 and
            // clears them at 1204. A late press is reported but inserted all the same.
            replay_insert_press(at, static_cast<uint16_t>(buttons));
            replay_insert_press(at + duration, 0);
        } else if (r == Reply::Line && std::sscanf(line.c_str(), "poll %llu", &at) == 1) {
            g_planner.nextPoll = at;
        } else if (r == Reply::Line && std::sscanf(line.c_str(), "stop %llu", &at) == 1) {
            sp_set_stop_frame(at);
        } else {
            std::fprintf(stderr, "[planner] unknown reply: %s", as_read(line).c_str());
        }
    }
}

}  // namespace

void drivers_set_state_dumps(DriverStateDump bot, DriverStateDump planner) {
    g_bot_dump.store(bot);
    g_planner_dump.store(planner);
}

// Before the starting frame the pads pass through untouched. From then on they are cleared first,
// so the bot must name each held button again every frame, and a pad it does not mention stays
// neutral.
void bot_pads(uint8_t* pads) {
    if (!g_bot.decided) {
        bot_decide();
    }
    const uint64_t f = rt_replay_frame();
    if (!g_bot.on || f < g_bot.from) {
        return;
    }
    std::fprintf(g_bot.out, "{\"frame\":%llu,\"v\":{", static_cast<unsigned long long>(f));
    // The dump lands between the braces of "v", so it must supply bare members without braces of
    // its own.
    write_dump(g_bot.out, g_bot_dump.load(), kBotDumpBytes);
    std::fputs("}}\n", g_bot.out);
    std::fflush(g_bot.out);
    std::memset(pads, 0, kPadSnapshotBytes);
    std::string line;
    for (;;) {
        const Reply r = read_reply(g_bot.in, line);
        if (r == Reply::End) {
            std::fprintf(stderr, "[bot] the script closed its pipe\n");
            g_bot.on = false;
            return;
        }
        if (r == Reply::Line && line.compare(0, 2, "ok") == 0) {
            return;
        }
        int pad = 0;
        int buttons = 0;
        int x = 0;
        int y = 0;
        if (r == Reply::Line && std::sscanf(line.c_str(), "pad %d %d %d %d", &pad, &buttons, &x, &y) == 4 &&
            pad >= 1 && pad <= 4) {
            // Records are 20 bytes each, so pad 2 starts at byte 20. The stick values are stored
            // as single bytes: -80 becomes 176, which reads back as -80 when taken as signed.
            uint8_t* record = pads + (pad - 1) * 20;
            pad_record_set_buttons(record, static_cast<uint16_t>(buttons));
            record[2] = static_cast<uint8_t>(x);
            record[3] = static_cast<uint8_t>(y);
        } else if (r == Reply::Line && line.compare(0, 4, "stop") == 0) {
            sp_set_stop_frame(f + 1);
        } else {
            std::fprintf(stderr, "[bot] unknown reply: %s", as_read(line).c_str());
        }
    }
}

// Does not open the planner itself; it stays quiet until planner_open or planner_command_point has
// done so.
void planner_retrace(uint64_t) {
    std::lock_guard<std::mutex> lock(g_planner_mutex);
    if (g_planner.out == nullptr) {
        return;
    }
    const uint64_t f = rt_replay_frame();
    if (g_planner.nextPoll != 0 && g_planner.nextPoll <= f) {
        // Cleared before the exchange, because a reply may set a new poll that must survive.
        g_planner.nextPoll = 0;
        planner_poll("poll", f, true);
    } else if (f >= g_planner.idle + g_planner.lastExchange) {
        planner_poll("idle", f, false);
    }
}

bool planner_open() {
    std::lock_guard<std::mutex> lock(g_planner_mutex);
    if (!g_planner.decided) {
        planner_decide();
    }
    return g_planner.out != nullptr;
}

// "cmd" is a full exchange and holds the caller until the script answers. "move" is a one-way
// notice: no reply is read and the idle count runs on. Other names do nothing.
void planner_command_point(const char* name) {
    std::lock_guard<std::mutex> lock(g_planner_mutex);
    if (!g_planner.decided) {
        planner_decide();
    }
    if (g_planner.out == nullptr || name == nullptr) {
        return;
    }
    const uint64_t f = rt_replay_frame();
    if (std::strcmp(name, "cmd") == 0) {
        planner_poll("cmd", f, true);
    } else if (std::strcmp(name, "move") == 0) {
        std::fprintf(g_planner.out, "move %llu\n", static_cast<unsigned long long>(f));
        std::fflush(g_planner.out);
    }
}

void drivers_reset_for_tests() {
    // The bot's state has no lock, so no clock thread may be running here. The state dump
    // functions stay installed.
    g_bot = Bot{};
    std::lock_guard<std::mutex> lock(g_planner_mutex);
    g_planner = Planner{};
}
