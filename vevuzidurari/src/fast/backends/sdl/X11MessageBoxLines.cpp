#include <SDL3/SDL.h>
#include <X11/Xlib.h>

#include <cstring>
#include <memory>

#include "fast/MessageBoxLines.h"

namespace Fast {

namespace {

// The fonts SDL's X11 box tries, in its order: a font set of the first that the server has; the
// Latin-1 font when none is.
constexpr const char* kBoxFonts[] = {
    "-*-*-medium-r-normal--*-120-*-*-*-*-iso10646-1", "-*-*-medium-r-*--*-120-*-*-*-*-iso10646-1",
    "-misc-*-*-*-*--*-*-*-*-*-*-iso10646-1",         "-*-*-*-*-*--*-*-*-*-*-*-iso10646-1",
    "-*-*-medium-r-normal--*-120-*-*-*-*-iso8859-1",  "-*-*-medium-r-*--*-120-*-*-*-*-iso8859-1",
    "-misc-*-*-*-*--*-*-*-*-*-*-iso8859-1",          "-*-*-*-*-*--*-*-*-*-*-*-iso8859-1",
};
constexpr const char* kBoxLatin1Font = "-*-*-medium-r-normal--0-120-*-*-p-0-iso8859-1";
// The room the box keeps from the screen's edges.
constexpr float kScreenEdge = 40.0f;

struct BoxFont {
    Display* display = nullptr;
    XFontSet set = nullptr;
    XFontStruct* font = nullptr;
    ~BoxFont() {
        if (set != nullptr) {
            XFreeFontSet(display, set);
        }
        if (font != nullptr) {
            XFreeFont(display, font);
        }
        XCloseDisplay(display);
    }
    // A line's width and the font's height, as the box measures its lines.
    float Width(std::string_view line) const {
        if (set != nullptr) {
            XRectangle ink, logical;
            Xutf8TextExtents(set, line.data(), static_cast<int>(line.size()), &ink, &logical);
            return logical.width;
        }
        return static_cast<float>(XTextWidth(font, line.data(), static_cast<int>(line.size())));
    }
    int Height() const {
        return set != nullptr ? XExtentsOfFontSet(set)->max_logical_extent.height : font->ascent + font->descent;
    }
};

// The width of the screen the box is centred on: SDL's first display once its video runs, else the
// X screen's.
int ScreenWidth(Display* display) {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        int count = 0;
        SDL_DisplayID* displays = SDL_GetDisplays(&count);
        const SDL_DisplayMode* mode = displays != nullptr && count > 0 ? SDL_GetCurrentDisplayMode(displays[0]) : nullptr;
        const int width = mode != nullptr ? mode->w : 0;
        SDL_free(displays);
        if (width > 0) {
            return width;
        }
    }
    return DisplayWidth(display, DefaultScreen(display));
}

}  // namespace

MessageBoxLines MeasureMessageBoxLines() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && std::strcmp(driver, "x11") != 0) {
        return {};
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return {};
    }
    auto font = std::make_shared<BoxFont>();
    font->display = display;
    for (const char* name : kBoxFonts) {
        char** missing = nullptr;
        int missingCount = 0;
        font->set = XCreateFontSet(display, name, &missing, &missingCount, nullptr);
        if (missing != nullptr) {
            XFreeStringList(missing);
        }
        if (font->set != nullptr) {
            break;
        }
    }
    if (font->set == nullptr && (font->font = XLoadQueryFont(display, kBoxLatin1Font)) == nullptr) {
        return {};
    }
    // The box's text stands one text height (the font's and 2) in from its sides.
    const float margin = static_cast<float>(font->Height() + 2);
    MessageBoxLines lines;
    lines.room = static_cast<float>(ScreenWidth(display)) - 2.0f * (margin + kScreenEdge);
    if (lines.room < margin) {
        return {};
    }
    lines.width = [font](std::string_view line) { return font->Width(line); };
    return lines;
}

}  // namespace Fast
