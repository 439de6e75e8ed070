/*
 * Turns the switch on when its environment variable is present, or else when both debug settings
 * are on.
 */
#include "port/runtime/rt_env.h"
#include "port/runtime/setting_registry.h"

bool rt_debug_weak_com() {
    static RtCachedSwitch<bool> from_environment([] { return rt_env_present("PORT_DEBUG_WEAK_COM"); });
    if (from_environment.Get()) {
        return true;
    }
    return Setting::Get(Setting::kDebug) && Setting::Get(Setting::kDebugWeakCom);
}
