/*
 * Passes the name and context to Component and adds no behaviour.
 */
#include "vev/window/gui/GuiBase.h"

#include <utility>

namespace Vev {

GuiBase::GuiBase(const std::string& name, std::shared_ptr<Context> context) : Component(name, std::move(context)) {}

GuiBase::~GuiBase() = default;

}  // namespace Vev
