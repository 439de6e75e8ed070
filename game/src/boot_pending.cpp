/*
 * Prints a notice to standard error and returns to the caller.
 */
#include <cstdio>

#include "port/StartUp.h"

void port_boot_game() {
    std::fprintf(stderr, "[boot] the game's code is not part of this build yet\n");
}
