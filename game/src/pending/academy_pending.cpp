// Stand-ins of the academy screens not built yet: each init says the screen is not built, each
// run answers the screen its B leads to, each draw draws nothing.
#include <cstdio>

#include "pending/pending.h"

namespace {

void NotBuilt(int32_t screen) {
    std::fprintf(stderr, "[academy] screen %d is not built\n", screen);
}

}  // namespace

void Academy_InitScreen23() {
    NotBuilt(23);
}
int32_t Academy_RunScreen23() {
    return 7;
}

void Academy_InitScreen24() {
    NotBuilt(24);
}
int32_t Academy_RunScreen24() {
    return 23;
}
void Academy_DrawScreen24() {}

void Academy_InitScreen25() {
    NotBuilt(25);
}
int32_t Academy_RunScreen25() {
    return 23;
}
void Academy_DrawScreen25() {}

void Academy_InitScreen26() {
    NotBuilt(26);
}
int32_t Academy_RunScreen26() {
    return 24;
}
void Academy_DrawScreen26() {}

void Academy_InitScreen28() {
    NotBuilt(28);
}
int32_t Academy_RunScreen28() {
    return 23;
}
void Academy_DrawScreen28() {}

void Academy_InitScreen29() {
    NotBuilt(29);
}
int32_t Academy_RunScreen29() {
    return 28;
}
void Academy_DrawScreen29() {}


// The saved states and topic lists of the reference library's screens:
// nothing to reset or fill until those screens are built (the lists stay empty).
void Library_ResetEggHub() {}

// The species of a group (the library's, not built yet): an empty list unless a test gave a
// source of its own.
namespace {
void (*g_group_source)(int16_t* list, int32_t group);
}

void Academy_SetGroupListSource(void (*source)(int16_t* list, int32_t group)) {
    g_group_source = source;
}

void Academy_ListSpeciesByGroup(int16_t* list, int32_t group) {
    if (g_group_source != nullptr) {
        g_group_source(list, group);
        return;
    }
    list[0] = -1;
}
