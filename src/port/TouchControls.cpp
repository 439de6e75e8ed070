/*
 * Turns fingers on a touch screen into controller input and draws the matching overlay.
 * touch_controls_update lets one finger drive the stick, tests the others against kLayout and
 * merges the result into the pad; the window then draws from the state kept in g. An SDL event
 * watch also records each landing finger as a short tap, so a touch that begins and ends between
 * two updates still presses its button. The watch may run on another thread, hence the mutex
 * around the taps and the atomic switch; g itself has no lock.
 */
#include "port/TouchControls.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

#include <imgui.h>

#include "port/runtime/host_clock.h"
#include "port/runtime/rt_env.h"
#include "port/runtime/setting_registry.h"
#include "vev/window/gui/Gui.h"
#include "vev/window/gui/GuiWindow.h"

namespace {

// 70 ms, a little over four frames at 60 a second, so at that rate a tap outlives the gap between
// two updates.
constexpr int64_t kTapNs = 70000000;

enum class Shape { Button, Pad, Rect };

// Sizes and offsets are in units of the display's height, and cx_w picks the edge or middle they
// count from, so the controls keep their shape at any aspect ratio. At 1280x720 the A button lies
// at x = 1280 - 0.17 * 720 = 1157.6, y = 576, with r = 54.
struct Element {
    const char* label;
    uint16_t bits;  // for a four-way pad: up, down, left, right in the four nibbles below
    float cx_w, cx_h;  // centre x = cx_w * W + cx_h * H
    float cy;          // centre y in units of H
    float r;
    Shape shape;
    uint8_t red, green, blue;
};

// Four-way pads: the bits for up, down, left and right.
constexpr uint16_t kCBits[4] = {U_CBUTTONS, D_CBUTTONS, L_CBUTTONS, R_CBUTTONS};
// The order up, down, left, right is shared with kCBits, kDirections and the b[0] to b[3] tests in
// touch_controls_hit; change them together.
constexpr uint16_t kDBits[4] = {U_JPAD, D_JPAD, L_JPAD, R_JPAD};

constexpr Element kLayout[] = {
    {"A", A_BUTTON, 1.0f, -0.17f, 0.80f, 0.075f, Shape::Button, 59, 91, 219},
    {"B", B_BUTTON, 1.0f, -0.32f, 0.72f, 0.060f, Shape::Button, 47, 158, 68},
    {"C", 0, 1.0f, -0.20f, 0.50f, 0.115f, Shape::Pad, 242, 202, 76},
    {"D", 0, 0.0f, 0.17f, 0.42f, 0.100f, Shape::Pad, 134, 142, 150},
    {"L", L_TRIG, 0.0f, 0.12f, 0.08f, 0.055f, Shape::Rect, 173, 181, 189},
    {"Z", Z_TRIG, 0.0f, 0.30f, 0.08f, 0.055f, Shape::Rect, 173, 181, 189},
    {"R", R_TRIG, 1.0f, -0.12f, 0.08f, 0.055f, Shape::Rect, 173, 181, 189},
    {"START", START_BUTTON, 0.5f, 0.0f, 0.93f, 0.045f, Shape::Rect, 229, 72, 77},
};

// Pads carry 0 in `bits` and are told apart by the first letter of their label, so a new pad or a
// renamed label needs a change here too.
const uint16_t* pad_bits(const Element& e) {
    return e.label[0] == 'C' ? kCBits : kDBits;
}

uint16_t element_bits(const Element& e) {
    if (e.shape != Shape::Pad) {
        return e.bits;
    }
    const uint16_t* b = pad_bits(e);
    return static_cast<uint16_t>(b[0] | b[1] | b[2] | b[3]);
}

struct Tap {
    float x;
    float y;
    int64_t expiry;
};

// bits has touch input alone, without what the pad already held. stickFinger counts only while
// stickActive is true. stickX and stickY stay within the unit circle, y pointing down as on the
// screen.
struct State {
    bool switchRead = false;
    bool enabled = false;
    bool windowCreated = false;
    bool stickActive = false;
    uint64_t stickFinger = 0;
    float stickX = 0.0f;
    float stickY = 0.0f;
    uint16_t bits = 0;
};
State g;
std::mutex g_tap_mutex;
std::vector<Tap> g_taps;
// Copy of State::enabled for the event watch. It stays false until enabled() has read the switch,
// so earlier touches are not recorded.
std::atomic<bool> g_enabled_for_watch{false};
std::vector<TouchFinger> (*g_finger_source)() = nullptr;
float g_test_width = 0.0f;
float g_test_height = 0.0f;

bool enabled() {
    if (!g.switchRead) {
        g.switchRead = true;
        g.enabled = rt_env_int("PORT_TOUCH_CONTROLS", -1) > 0;
        g_enabled_for_watch.store(g.enabled);
    }
    return g.enabled;
}

// SDL leaves both arrays for the caller to free, and the fingers live in their array's own
// allocation, so the values are copied out before SDL_free.
std::vector<TouchFinger> sdl_fingers() {
    std::vector<TouchFinger> out;
    int devices = 0;
    SDL_TouchID* ids = SDL_GetTouchDevices(&devices);
    for (int d = 0; ids != nullptr && d < devices; d++) {
        int count = 0;
        SDL_Finger** fingers = SDL_GetTouchFingers(ids[d], &count);
        for (int i = 0; fingers != nullptr && i < count; i++) {
            out.push_back({static_cast<uint64_t>(fingers[i]->id), fingers[i]->x, fingers[i]->y});
        }
        SDL_free(fingers);
    }
    SDL_free(ids);
    return out;
}

// The test size counts only when both sides are positive. The floor of 1 keeps the stick radius, a
// divisor in touch_controls_update, above zero.
ImVec2 display_size() {
    ImVec2 size(g_test_width, g_test_height);
    if ((size.x <= 0.0f || size.y <= 0.0f) && ImGui::GetCurrentContext() != nullptr) {
        size = ImGui::GetIO().DisplaySize;
    }
    return ImVec2(std::max(size.x, 1.0f), std::max(size.y, 1.0f));
}

ImVec2 centre(const Element& e, float w, float h) {
    return ImVec2(e.cx_w * w + e.cx_h * h, e.cy * h);
}

ImU32 colour(const Element& e, int alpha) {
    return IM_COL32(e.red, e.green, e.blue, alpha);
}

void label(ImDrawList* list, const char* text, ImVec2 at, float size) {
    ImFont* font = ImGui::GetFont();
    if (font == nullptr) {
        return;
    }
    const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0.0f, text);
    list->AddText(font, size, ImVec2(at.x - extent.x * 0.5f, at.y - extent.y * 0.5f), IM_COL32(255, 255, 255, 0xcc),
                  text);
}

void draw_overlay() {
    const ImVec2 size = display_size();
    const float w = size.x;
    const float h = size.y;
    ImDrawList* list = ImGui::GetForegroundDrawList();
    const ImU32 outline = IM_COL32(255, 255, 255, 0x59);
    for (const Element& e : kLayout) {
        const ImVec2 c = centre(e, w, h);
        const float r = e.r * h;
        const bool held = (g.bits & element_bits(e)) != 0;
        switch (e.shape) {
            case Shape::Rect: {
                const ImVec2 a(c.x - 1.7f * r, c.y - 0.8f * r);
                const ImVec2 b(c.x + 1.7f * r, c.y + 0.8f * r);
                list->AddRectFilled(a, b, colour(e, held ? 0x8c : 0x3f), r);
                list->AddRect(a, b, outline, r, 0, 2.0f);
                label(list, e.label, c, 0.7f * r);
                break;
            }
            case Shape::Button:
                list->AddCircleFilled(c, r, colour(e, held ? 0x99 : 0x4c));
                list->AddCircle(c, r, outline, 0, 2.0f);
                label(list, e.label, c, 0.9f * r);
                break;
            case Shape::Pad: {
                static const ImVec2 kDirections[4] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
                const uint16_t* bits = pad_bits(e);
                for (int i = 0; i < 4; i++) {
                    const ImVec2 p(c.x + 0.62f * r * kDirections[i].x, c.y + 0.62f * r * kDirections[i].y);
                    const ImU32 fill = colour(e, (g.bits & bits[i]) != 0 ? 0xa5 : 0x4c);
                    if (e.label[0] == 'C') {
                        list->AddCircleFilled(p, 0.36f * r, fill);
                        list->AddCircle(p, 0.36f * r, IM_COL32(255, 255, 255, 0x4c), 0, 2.0f);
                    } else {
                        const float s = 0.34f * r;
                        list->AddRectFilled(ImVec2(p.x - s, p.y - s), ImVec2(p.x + s, p.y + s), fill, 4.0f);
                    }
                }
                if (e.label[0] == 'C') {
                    label(list, "C", c, 0.35f * r);
                }
                break;
            }
        }
    }
    // The stick is not part of kLayout: 0.2, 0.76 and 0.13 stand again in touch_controls_update
    // and have to match, or the ring is drawn away from where it reacts.
    const ImVec2 stick(0.2f * w, 0.76f * h);
    const float s = 0.13f * h;
    list->AddCircleFilled(stick, s, IM_COL32(73, 80, 87, 0x3f));
    list->AddCircle(stick, s, IM_COL32(255, 255, 255, 0x4c), 0, 2.0f);
    list->AddCircleFilled(ImVec2(stick.x + s * g.stickX, stick.y + s * g.stickY), 0.45f * s,
                          IM_COL32(206, 212, 218, g.stickActive ? 0x99 : 0x59));
}

class TouchControlsWindow : public Vev::GuiWindow {
  public:
    TouchControlsWindow() : Vev::GuiWindow(Setting::kTouchControlsOpen.key, "Touch controls") {}

    void Draw() override {
        if (g.enabled) {
            draw_overlay();
        }
    }

  protected:
    void DrawElement() override {}
    void UpdateElement() override {}
};

}  // namespace

// Takes pixels and joins the bits of all elements under the point, so one finger can press two. At
// height 1000 the point (210, 80) is 90 from the centres of both L and Z, within their reach of
// 104.5, and gives both bits.
uint16_t touch_controls_hit(float x, float y, float width, float height) {
    const float w = std::max(width, 1.0f);
    const float h = std::max(height, 1.0f);
    uint16_t bits = 0;
    for (const Element& e : kLayout) {
        const ImVec2 c = centre(e, w, h);
        const float dx = x - c.x;
        const float dy = y - c.y;
        const float r = e.r * h;
        if (e.shape == Shape::Rect) {
            if (std::fabs(dx) < 1.9f * r && std::fabs(dy) < 1.3f * r) {
                bits |= e.bits;
            }
            continue;
        }
        const float dist = std::sqrt(dx * dx + dy * dy);
        if (dist > 1.25f * r) {
            continue;
        }
        if (e.shape == Shape::Button) {
            bits |= e.bits;
            continue;
        }
        if (dist <= 0.25f * r) {
            continue;
        }
        const uint16_t* b = pad_bits(e);
        // An axis counts once it makes up more than 0.4 of the distance, so diagonals give two
        // bits. For (30, -30) the distance is 42.4 and the limit 17: up and right. For (10, -30)
        // they are 31.6 and 12.6: up alone.
        if (dy > 0.4f * dist) {
            bits |= b[1];
        }
        if (dy < -0.4f * dist) {
            bits |= b[0];
        }
        if (dx < -0.4f * dist) {
            bits |= b[2];
        }
        if (dx > 0.4f * dist) {
            bits |= b[3];
        }
    }
    return bits;
}

void touch_controls_update(OSContPad* pad, Vev::Gui* gui) {
    if (gui != nullptr && !g.windowCreated) {
        g.windowCreated = true;
        // Shown from the start: the variable is set first, so that showing the window does not
        // write the settings file in the middle of the first frames.
        Setting::Set(Setting::kTouchControlsOpen, true);
        auto window = std::make_shared<TouchControlsWindow>();
        gui->AddGuiWindow(window);
        window->Show();
        SDL_AddEventWatch(touch_controls_on_event, nullptr);
    }
    if (!enabled()) {
        g.bits = 0;
        g.stickActive = false;
        return;
    }
    const ImVec2 size = display_size();
    const float w = size.x;
    const float h = size.y;
    const float cx = 0.2f * w;
    const float cy = 0.76f * h;
    const float s = 0.13f * h;
    uint16_t bits = 0;
    bool stickTaken = false;
    float vx = 0.0f;
    float vy = 0.0f;
    const bool hadStick = g.stickActive;
    const uint64_t heldBy = g.stickFinger;
    const std::vector<TouchFinger> fingers = g_finger_source != nullptr ? g_finger_source() : sdl_fingers();
    // The finger that held the stick keeps it wherever it is; else the first near the stick takes it.
    bool keeperPresent = false;
    // A full pass first, so that a new finger listed before the holder cannot take the stick from
    // it.
    for (const TouchFinger& f : fingers) {
        keeperPresent = keeperPresent || (hadStick && f.id == heldBy);
    }
    for (const TouchFinger& f : fingers) {
        const float px = f.x * w;
        const float py = f.y * h;
        const float dx = px - cx;
        const float dy = py - cy;
        const float len = std::sqrt(dx * dx + dy * dy);
        const bool keeps = hadStick && f.id == heldBy;
        const bool takes = !keeperPresent && !stickTaken && len < 1.4f * s;
        if (!stickTaken && (keeps || takes)) {
            stickTaken = true;
            g.stickFinger = f.id;
            // Inside the ring the tilt grows in proportion; outside only the direction counts.
            // With s = 130 and dy = 0, dx = 65 gives 0.5 and dx = 260 gives 1.
            if (len <= s) {
                vx = dx / s;
                vy = dy / s;
            } else {
                vx = dx / len;
                vy = dy / len;
            }
            continue;
        }
        bits |= touch_controls_hit(px, py, w, h);
    }
    {
        const int64_t now = engine_now_ns();
        std::lock_guard<std::mutex> lock(g_tap_mutex);
        // A tap repeats the bits of a finger that is still down, which the OR makes harmless; it
        // matters when the finger has already lifted.
        std::erase_if(g_taps, [now](const Tap& t) { return t.expiry <= now; });
        for (const Tap& t : g_taps) {
            bits |= touch_controls_hit(t.x * w, t.y * h, w, h);
        }
    }
    g.bits = bits;
    g.stickActive = stickTaken;
    g.stickX = stickTaken ? vx : 0.0f;
    g.stickY = stickTaken ? vy : 0.0f;
    pad->button = static_cast<u16>(pad->button | bits);
    if (stickTaken) {
        pad->stick_x = static_cast<s8>(std::lround(vx * 80.0f));
        // Full tilt is 80 either way, which fits s8. The sign flips because the screen's y grows
        // downwards and the stick's upwards: vy = -0.5 gives 40.
        pad->stick_y = static_cast<s8>(std::lround(vy * -80.0f));
    }
}

// Of the state above it touches just the atomic and the locked list, as SDL may call a watch from
// another thread. SDL ignores what a watch returns.
bool touch_controls_on_event(void*, SDL_Event* event) {
    if (event != nullptr && event->type == SDL_EVENT_FINGER_DOWN && g_enabled_for_watch.load()) {
        const int64_t expiry = engine_now_ns() + kTapNs;
        std::lock_guard<std::mutex> lock(g_tap_mutex);
        // Expired taps go here too, so a list nobody updates does not grow.
        std::erase_if(g_taps, [expiry](const Tap& t) { return t.expiry <= expiry - kTapNs; });
        g_taps.push_back({event->tfinger.x, event->tfinger.y, expiry});
    }
    return true;
}

void touch_controls_set_sources_for_tests(std::vector<TouchFinger> (*fingers)(), float width, float height) {
    g_finger_source = fingers;
    g_test_width = width;
    g_test_height = height;
}

// The watch goes first, so that no event adds a tap after the list is cleared. The test sources
// stay set, and the next update reads the switch again.
void touch_controls_reset_for_tests() {
    if (g.windowCreated) {
        SDL_RemoveEventWatch(touch_controls_on_event, nullptr);
    }
    g = State{};
    g_enabled_for_watch.store(false);
    std::lock_guard<std::mutex> lock(g_tap_mutex);
    g_taps.clear();
}
