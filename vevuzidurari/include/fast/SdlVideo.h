#pragma once

// SDL's video subsystem, started where the program checks for a display, probes Vulkan and opens
// its window. A display server that is busy (one that has reached its most clients, as a shared
// virtual display under many processes does) refuses a new connection for a moment: while the
// environment names a display (DISPLAY or WAYLAND_DISPLAY), a start that fails is tried again
// every 100 ms for up to 5 s before it counts. Without a named display it is tried once, so a
// start with no display at all says so at once. Main thread.

namespace Fast {

// SDL_InitSubSystem(SDL_INIT_VIDEO), tried again as above; each success holds one reference, as
// SDL counts them. False with SDL's error text set.
bool StartSdlVideo();

}  // namespace Fast
