#include "port/MessageBox.h"

#include <SDL3/SDL_messagebox.h>

#include <cstdio>
#include <cstdlib>

void port_message_box(const char* title, const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
    if (std::getenv("PORT_NO_MESSAGE_BOX") == nullptr) {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, text.c_str(), nullptr);
    }
}
