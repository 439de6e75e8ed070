/*
 * Prints the text on standard error first, then shows it in a blocking box counted as a modal
 * wait, so the text is out before anything blocks.
 */
#include "port/MessageBox.h"

#include <SDL3/SDL_messagebox.h>

#include <cstdio>

#include "port/ModalWait.h"
#include "port/runtime/rt_env.h"

void port_message_box(const char* title, const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
    if (!rt_env_present("PORT_NO_MESSAGE_BOX")) {
        modal_wait_begin();
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, text.c_str(), nullptr);
        modal_wait_end();
    }
}
