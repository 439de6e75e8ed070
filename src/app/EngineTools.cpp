// The engine set-up's joins of the developer tools: the outside drivers at the clock's retrace
// steps, the cross-check tracer's fragment notice and state dump, and the game services that the
// system itself answers (the most recently loaded fragment).
#include "app/Engine.h"
#include "app/Shims.h"
#include "app/XCheck.h"
#include "host/address/address_hooks.h"
#include "host/address/fragments.h"
#include "host/runtime/clock.h"
#include "host/runtime/drivers.h"
#include "host/runtime/game_services.h"

namespace {

GameFragment last_fragment() {
    const CurrentFragmentRecord f = fragment_current();
    GameFragment out;
    out.name = f.name != nullptr ? f.name : "";
    out.rom_offset = f.rom_offset;
    out.tick = f.retrace;
    return out;
}

}  // namespace

void engine_install_tool_hooks() {
    ClockRetraceHooks retrace = clock_retrace_hooks();
    retrace.bot_pads = bot_pads;
    retrace.planner = planner_retrace;
    clock_set_retrace_hooks(retrace);
    drivers_set_state_dumps(state_dump_values, port_planner_state_dump);

    AddressHooks address = address_hooks();
    address.xcheck_fragment_mapped = xcheck_fragment_mapped;
    address_set_hooks(address);

    GameServices services = game_services();
    if (services.last_fragment == nullptr) {
        services.last_fragment = last_fragment;
    }
    game_services_set(services);
}
