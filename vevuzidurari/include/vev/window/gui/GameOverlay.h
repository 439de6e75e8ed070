#pragma once

// The game overlay ("GameOverlay"): short texts over the game picture. Notifications appear in the
// lower right corner, 40 pixels from the right and bottom edges, stacking upwards 30 pixels apart,
// white with a one-pixel black shadow, fading out over their duration in seconds: each drawn frame
// takes the time since the frame before (ImGui's frame time), at most kLongestFrameSeconds, so that
// the time a picture is not drawn (a message box waiting, a stalled game) is not the notification's.
// A held notification (HoldNotification, under a key of the caller's) stays at full strength while
// its holder keeps holding it and fades once it is no longer held. A notification wider than the
// window less 40 pixels on each side is wrapped to that width (WrapText): its lines begin at one
// edge, its widest ends 40 pixels from the right edge, its last is where a one-line notification's
// would be and those above it one font height apart; the next notification stacks 30 pixels above
// its first line. Each notification lies on a black veil a little larger than its text, opaque
// until the text has faded to half (then fading with it), so that it reads over any picture or
// window and nothing under it shows through its words. The overlay is a transparent window over
// the main viewport that takes no input. It also keeps fonts loaded from Font resources (the
// current one is "Default", the GUI's own, until another is chosen; "gOverlayFont" records the
// choice) and registers the Font resource factory when it initialises.
//
// The GUI creates it (Vev::Gui::GetGameOverlay); the Fast3D GUI draws it once per GUI frame.
// Main thread only.

#include <cstdarg>
#include "vev/utils/PrintfFormat.h"
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <imgui.h>

#include "vev/core/Component.h"

namespace Vev {

class ConsoleVariable;
class ResourceManager;
struct ResourceIdentifier;
class Window;

struct OverlayEntry {
    // 2: a notification.
    int32_t kind = 2;
    std::string text;
    // A held notification's key (HoldNotification); empty for the others.
    std::string key;
    // The fading's seconds, and those left of it.
    float duration = 0.0f;
    float remaining = 0.0f;
    // Seconds left at full strength before the fading starts (a held notification's).
    float held = 0.0f;
};

class GameOverlay : public Component {
  public:
    GameOverlay(std::shared_ptr<Context> context, std::shared_ptr<ResourceManager> resourceManager,
                std::shared_ptr<ConsoleVariable> consoleVariables, std::shared_ptr<Window> window);
    explicit GameOverlay(std::shared_ptr<Context> context = nullptr);
    ~GameOverlay() override;

    // The overlay window and every live notification; once per GUI frame.
    void Draw();
    // Formats the text (printf rules, at most 1023 characters) and shows it for `duration` seconds
    // (see above). Notifications are always shadowed; the flag is kept for callers. Outside text
    // goes in as a "%s" argument, never as the format.
    void AddNotification(float duration, bool shadow, const char* format, ...) VEV_PRINTF_FORMAT(4, 5) {
        char text[1024];
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof(text), format, args);
        va_end(args);
        (void)shadow;
        PostNotification(duration, text);
    }
    // Shows the text under `key` at full strength for `holdSeconds`, then fading over
    // `fadeSeconds`; held again before it is gone (fading or not), it takes the new text and its
    // full strength back in its place in the stack. The holder holds it again as long as what it
    // tells lasts (a write that a screen waits on).
    void HoldNotification(const std::string& key, const std::string& text, float holdSeconds, float fadeSeconds);
    // Takes the notification under `key` down at once (what it told is over); nothing when there is
    // none.
    void WithdrawNotification(const std::string& key);
    void ClearNotifications();
    size_t GetNotificationCount() const { return mEntries.size(); }

    // Loads a Font resource and adds it to ImGui's font atlas under the name (the resource keeps
    // the bytes). Logs "Failed to load font: {}" when nothing came back.
    void LoadFont(const std::string& name, float fontSize, const ResourceIdentifier& identifier);
    void LoadFont(const std::string& name, float fontSize, const std::string& path);
    // Makes a loaded font current and records it in "gOverlayFont".
    void SetCurrentFont(const std::string& name);
    const std::string& GetCurrentFont() const { return mCurrentFont; }
    void DrawFontSelector();
    // Formats the text and draws it at window position (x, y), with a black shadow one pixel down
    // and right when asked. The formatted text is drawn literally.
    void DrawShadowedText(float x, float y, bool shadow, ImVec4 color, const char* format, ...)
        VEV_PRINTF_FORMAT(6, 7);
    ImVec2 CalcOverlayTextSize(const char* text, const char* textEnd = nullptr, bool hideTextAfterDoubleHash = false,
                               float wrapWidth = -1.0f);
    float GetTextWidth(const char* text);
    // The text as lines no wider than `width` by `measure` (a piece's width): broken at spaces
    // (not kept at a line's ends) and at line breaks; a word wider than a line also after its '/'
    // and '\\' (a path's folders), and where that is not enough between its characters. Every
    // character but the spaces at the breaks is kept, in order; a line holds at least one
    // character, however narrow the width.
    static std::vector<std::string> WrapText(const std::string& text, float width,
                                             const std::function<float(std::string_view)>& measure);
    float GetScreenWidth();
    float GetScreenHeight();
    // ImGui's id of the "GameOverlay" window; 0 until it was drawn once, then kept.
    uint32_t GetOverlayWindowId();

    // The most time one drawn frame takes from the notifications.
    static constexpr float kLongestFrameSeconds = 0.1f;

  protected:
    void OnInit(const nlohmann::json& args) override;
    virtual void PostNotification(float duration, const std::string& text);
    // Draws one already formatted text; the drawing hook of DrawShadowedText.
    virtual void DrawText(float x, float y, bool shadow, ImVec4 color, const char* text);
    ImFont* CurrentImFont();

    std::unordered_map<std::string, ImFont*> mFonts;
    // By posting order: the oldest is drawn lowest.
    std::map<uint64_t, OverlayEntry> mEntries;
    std::string mCurrentFont = "Default";
    bool mNeedsCleanup = false;
    uint64_t mNextNotificationId = 0;
    uint32_t mOverlayWindowId = 0;
    std::shared_ptr<ResourceManager> mResourceManager;
    std::shared_ptr<ConsoleVariable> mConsoleVariables;
    std::shared_ptr<Window> mWindow;
    // Font resources whose bytes the atlas uses.
    std::unordered_map<std::string, std::shared_ptr<void>> mFontResources;
};

}  // namespace Vev
