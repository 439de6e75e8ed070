#pragma once

#include <memory>

#include "vev/core/Component.h"

namespace Vev {

class GameOverlay;

// The window's GUI, as far as the framework core uses it. The window and GUI framework provides
// the real one.
class Gui : public Component {
  public:
    explicit Gui(std::shared_ptr<Context> context = nullptr) : Component("Gui", std::move(context)) {}

    virtual std::shared_ptr<GameOverlay> GetGameOverlay() = 0;
};

}  // namespace Vev
