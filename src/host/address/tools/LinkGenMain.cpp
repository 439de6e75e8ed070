// norvane_linkgen: turns the link map into the game's link tables (see LinkGen.cpp).
#include "LinkGen.h"

int main(int argc, char** argv) {
    return linkgen::run(argc, argv);
}
