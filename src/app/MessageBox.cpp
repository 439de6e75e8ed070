/*
 * Puts an error text on standard error and then, unless the environment turns it off, in a
 * blocking SDL box. port_message_box measures the room in the box and has port_message_box_lines
 * wrap the text to it before the modal wait begins.
 */
#include "app/MessageBox.h"

#include <SDL3/SDL_error.h>
#include <SDL3/SDL_messagebox.h>

#include <cstdio>

#include "fast/MessageBoxLines.h"
#include "app/ModalWait.h"
#include "host/runtime/rt_env.h"
#include "vev/window/gui/GameOverlay.h"

void port_message_box(const char* title, const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
    if (!rt_env_present("PORT_NO_MESSAGE_BOX")) {
        const std::string shown = [&] {
            const Fast::MessageBoxLines lines = Fast::MeasureMessageBoxLines();
            return port_message_box_lines(text, lines.room, lines.width);
        }();
        // The begin and end calls must enclose the blocking call on both outcomes, or the count of
        // waits would stay raised.
        modal_wait_begin();
        if (!SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, shown.c_str(), nullptr)) {
            // The sentence is on standard error already; say that no box showed it.
            std::fprintf(stderr, "[box] no message box could be shown: %s\n", SDL_GetError());
            std::fflush(stderr);
        }
        modal_wait_end();
    }
}

std::string port_message_box_lines(const std::string& text, float room,
                                   const std::function<float(std::string_view)>& width) {
    // Without a measured room or a measuring function the text comes back unwrapped.
    if (room <= 0.0f || !width) {
        return text;
    }
    std::string out;
    for (const std::string& line : Vev::GameOverlay::WrapText(text, room, width)) {
        out += line;
        out += '\n';
    }
    out.pop_back();  // WrapText gives a line at least
    return out;
}
