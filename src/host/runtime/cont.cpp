/*
 * Hands controller start-up from a game thread to the thread that runs cont_init_serve, and
 * answers pad reads at once. A request travels through a locked queue and its result comes back
 * through a promise, on which the game thread blocks. Calling cont_init_request on the serving
 * thread would therefore block for good.
 */
#include "host/runtime/cont.h"

#include <deque>
#include <future>
#include <memory>
#include <mutex>

#include "host/runtime/input_replay.h"
#include "host/runtime/rt_env.h"
#include "host/runtime/ultra_os.h"

namespace {

// The pointers belong to the waiting caller and stay valid only until result is set.
struct ControllerInitRequest {
    OSMesgQueue* queue;
    u8* pattern;
    OSContStatus* status;
    std::promise<int> result;
};

std::mutex g_request_mutex;
std::deque<std::shared_ptr<ControllerInitRequest>> g_requests;
std::mutex g_exports_mutex;
ContExports g_exports;

ContExports exports() {
    std::lock_guard<std::mutex> lock(g_exports_mutex);
    return g_exports;
}

}  // namespace

void cont_set_exports(const ContExports& e) {
    std::lock_guard<std::mutex> lock(g_exports_mutex);
    g_exports = e;
}

int cont_init_request(OSMesgQueue* queue, u8* pattern, OSContStatus* status) {
    auto request = std::make_shared<ControllerInitRequest>();
    request->queue = queue;
    request->pattern = pattern;
    request->status = status;
    std::future<int> answer = request->result.get_future();
    {
        std::lock_guard<std::mutex> lock(g_request_mutex);
        g_requests.push_back(request);
    }
    return answer.get();
}

void cont_init_serve() {
    for (;;) {
        std::shared_ptr<ControllerInitRequest> request;
        {
            // Held just to take one request, so game threads can queue more while init runs.
            std::lock_guard<std::mutex> lock(g_request_mutex);
            if (g_requests.empty()) {
                return;
            }
            request = std::move(g_requests.front());
            g_requests.pop_front();
        }
        const ContExports e = exports();
        const int result = e.init != nullptr ? e.init(request->queue, request->pattern, request->status) : -1;
        // PORT_PADS forces the pads present; otherwise the controllers the player marked plugged in
        // (or a replay's recorded ones) are seen beside those the deck found.
        const int64_t n = rt_env_int("PORT_PADS", 0);
        // For n = 2 the formula gives 0x03, the bits of pads 1 and 2.
        if (n >= 1 && n <= 4) {
            *request->pattern = static_cast<u8>((0xFF << n) ^ 0xFF);
        } else {
            *request->pattern |= static_cast<u8>(rt_controllers_mask() & 0x0F);
        }
#pragma push_macro("errno")
#undef errno
        // Types and errors follow the final pattern, replacing what init wrote.
        for (int i = 0; i < 4; i++) {
            const bool present = (*request->pattern & (1u << i)) != 0;
            request->status[i].type = present ? 5 : 0;
            request->status[i].errno = present ? 0 : 8;
        }
#pragma pop_macro("errno")
        // Comes last, since it lets the caller go on and read its buffers.
        request->result.set_value(result);
    }
}

int pad_start_read(OSMesgQueue* queue) {
    const ContExports e = exports();
    const int result = e.start_read != nullptr ? e.start_read(queue) : 0;
    ultra_send_mesg(queue, nullptr, OS_MESG_NOBLOCK);
    return result;
}

void cont_reset_for_tests() {
    cont_set_exports(ContExports{});
    std::lock_guard<std::mutex> lock(g_request_mutex);
    // A blocked caller keeps its own reference and is not woken, so none may be waiting.
    g_requests.clear();
}
