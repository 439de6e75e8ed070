/*
 * Keeps one notice in a process-wide slot whose mutex covers both strings and flags, so the taking
 * thread cannot see a half-written pair.
 */
#include "host/runtime/end_notice.h"

#include <mutex>

namespace {

struct EndNotice {
    std::mutex mutex;
    bool given = false;
    bool taken = false;
    std::string title, text;
};
EndNotice g_notice;

}  // namespace

void rt_end_with_notice(const char* title, const char* text) {
    std::lock_guard<std::mutex> lock(g_notice.mutex);
    // given stays set after the notice is taken, so a later one is dropped even then, and the
    // taker gets true once.
    if (!g_notice.given) {
        g_notice.given = true;
        g_notice.title = title;
        g_notice.text = text;
    }
}

bool rt_take_end_notice(std::string* title, std::string* text) {
    std::lock_guard<std::mutex> lock(g_notice.mutex);
    if (!g_notice.given || g_notice.taken) {
        return false;
    }
    g_notice.taken = true;
    *title = g_notice.title;
    *text = g_notice.text;
    return true;
}

void rt_end_notice_reset_for_tests() {
    std::lock_guard<std::mutex> lock(g_notice.mutex);
    g_notice.given = false;
    g_notice.taken = false;
    g_notice.title.clear();
    g_notice.text.clear();
}
