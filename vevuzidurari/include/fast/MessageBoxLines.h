#pragma once

// How the system's message box lays out its lines, so that a text can be broken to the screen it
// is shown on. SDL's box on X11 sets each line as it is given, as wide as the line is, centred on
// the first display: a long sentence or path there runs off the screen on both sides. There the
// lines are measured in the box's own font (the first of SDL's box fonts the X server has), and the
// room is the screen's width less the box's margins and 40 pixels on each side. Elsewhere nothing
// is known (Windows, whose box breaks its own lines; another video driver, whose box is not SDL's
// X11 one; no X display), and the text goes as it is. X11MessageBoxLines.cpp (Xlib),
// MessageBoxLinesWin32.cpp. Main thread.

#include <functional>
#include <string_view>

namespace Fast {

struct MessageBoxLines {
    // The widest a line of the box may be, in pixels; 0 when nothing is known.
    float room = 0.0f;
    // A line's width in the box's font (null when nothing is known). It holds the display and the
    // font it measures with until it goes.
    std::function<float(std::string_view)> width;
};

MessageBoxLines MeasureMessageBoxLines();

}  // namespace Fast
