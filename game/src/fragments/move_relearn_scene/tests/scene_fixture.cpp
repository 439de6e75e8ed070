/*
 * Stands in for the model loader and the current screen while a scene is tested. The hooks answer
 * from one shared loader record whose frame, end flag and points a test sets, and log there the
 * species and animations requested. Install comes first and Uninstall last, which restores the
 * hooks and the screen pointer.
 */
#include "scene_fixture.h"

namespace SceneTesting {

namespace {

SyncLoader g_loader;
ScreenContext g_screen;
ScreenContext* g_saved;

int32_t Frame(const ModelObject*) {
    return g_loader.frame;
}
bool Finished(const ModelObject*) {
    return g_loader.finished;
}
bool LoadSpecies(ModelLoader*, ModelObject*, int32_t species, uint32_t) {
    g_loader.loaded.push_back(species);
    return true;
}
bool AttachPoint(ModelObject*, int32_t id, Vec3f* out) {
    // The id is added to y, so the two points differ: with point.y 5, id 100 gives 105 and id 9
    // gives 14.
    if ((id == 100 && g_loader.has_point_100) || (id == 9 && g_loader.has_point_9)) {
        *out = {g_loader.point.x, g_loader.point.y + float(id), g_loader.point.z};
        return true;
    }
    return false;
}
void StartAnimation(ModelObject*, int32_t n, int32_t t) {
    g_loader.animations.push_back({n, t});
}
void MoveAnimations(int32_t, int32_t* move, int32_t* tex) {
    *move = 2;
    *tex = 1;
}

}  // namespace

SyncLoader& Loader() {
    return g_loader;
}

void Install() {
    g_loader = {};
    SceneModels() = {Frame, Finished, LoadSpecies, AttachPoint, StartAnimation, MoveAnimations};
    g_screen = {};
    // There is room for one saved pointer, so each Install needs its Uninstall before the next; a
    // second in a row would save g_screen itself.
    g_saved = gScreenCurrent;
    gScreenCurrent = &g_screen;
    Clear();
}

void Uninstall() {
    SceneModels_Reset();
    gScreenCurrent = g_saved;
}

void Settle() {
    if (g_screen.fade_state == 2) g_screen.fade_state = 0;
    if (g_screen.fade_state == 3) g_screen.fade_state = 1;
}

ScreenContext& Screen() {
    return g_screen;
}

std::vector<std::string> Lines(const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& e : KernelTesting::Recorder::Get().Entries()) {
        // Searching backwards from position 0 can match only at the start of the entry.
        if (e.rfind(prefix, 0) == 0) out.push_back(e);
    }
    return out;
}

void Clear() {
    KernelTesting::Recorder::Get().Clear();
}

}  // namespace SceneTesting
