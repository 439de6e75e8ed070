#pragma once

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>

#include "vev/core/Component.h"

namespace Vev {

// The GUI's on-screen overlay, as far as the framework core uses it: timed notifications. The
// window and GUI framework provides the drawing overlay.
class GameOverlay : public Component {
  public:
    explicit GameOverlay(std::shared_ptr<Context> context = nullptr) : Component("GameOverlay", std::move(context)) {}

    // Formats the text (printf rules, at most 1023 characters) and shows it for the given seconds.
    // The flag is not used.
    void ShowNotification(float seconds, bool flag, const char* format, ...) __attribute__((format(printf, 4, 5))) {
        char text[1024];
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof(text), format, args);
        va_end(args);
        AddNotification(seconds, text);
    }

  protected:
    virtual void AddNotification(float seconds, const std::string& text) = 0;
};

}  // namespace Vev
