// The drop-timing game's stopped objects and what follows a press: the two pieces a stopped object
// breaks into and their flight, the rank mark over the lane, a falling object flying off after a
// false start, and the loser effects of the result.
//
// On the drop frame of a player's press frame the stopped object's two pieces (from the window's
// piece layouts at 0x8650C884 + 188 x piece) get their graphs and the rank mark shows (model file
// 131 for an exact press, else 130; emptied at frame 15 of its animation); the falling object is
// emptied on the next frame. The pieces fly apart (the first falls, the second rises to its peak
// time, drifts back by the depth divisor and turns) until the round end begins, which straightens
// the falling objects and second pieces at z 40; while the boards come and go the pieces sit on
// them. After a false start that lane's falling object flies off (up past the window and away,
// swaying and drifting out with swayOn). In the result a losing creature (pose 6) brings its loser
// effect in from frame 60 of its animation (model file 190, alpha 5, then 5 more a frame to 255,
// scale 0.15, at the creature's place: its height over the creature has no known place in the
// window).
#include <cmath>

#include "fragments/drop_timing/drop_timing.h"
#include "fragments/minigame_library/mg_graph.h"
#include "game_link.h"
#include "models/animation.h"
#include "models/model.h"
#include "models/objects.h"
#include "models/scene_graph.h"

ModelObject gFallTimingPieceObjects[4][2];
ModelObject gFallTimingRankObjects[4];
ModelObject gFallTimingLoserObjects[4];

namespace {

constexpr uint32_t kPieceLayouts = 0x8650C884;  // 188 bytes a piece
constexpr int32_t kRankModel = 130;
constexpr int32_t kExactRankModel = 131;
constexpr int32_t kLoserModel = 190;
constexpr double kGravity = 4.9;

struct Graphs {
    GraphNode* pieces[4][2];
    GraphNode* rank[4];
    GraphNode* exact[4];
    GraphNode* loser[4];
};
Graphs g_graphs;

bool Frozen() {
    return gFallTimingFreeze[0] != 0;
}

double Factor() {
    return double(gFallTimingFactor[0]);
}

bool Shown(const ModelObject& o) {
    return o.node.first_child != nullptr;
}

int32_t Frame(const ModelObject& o) {
    return o.anim.header != nullptr ? o.anim.position >> 16 : -1;
}

}  // namespace

void FallTiming_BuildPieceGraphs(HeapArena* arena) {
    g_graphs = {};
    for (int32_t j = 0; j < 4; j++) {
        g_graphs.rank[j] = MgGraph_BuildFirstGeo(arena, kRankModel);
        g_graphs.exact[j] = MgGraph_BuildFirstGeo(arena, kExactRankModel);
        g_graphs.loser[j] = MgGraph_BuildFirstGeo(arena, kLoserModel);
        for (uint32_t k = 0; k < 2; k++) {
            g_graphs.pieces[j][k] = MgGraph_BuildLayout(arena, kPieceLayouts + 188 * (2 * uint32_t(j) + k));
        }
    }
}

void FallTiming_AddPieces() {
    for (int32_t j = 0; j < 4; j++) {
        for (ModelObject& piece : gFallTimingPieceObjects[j]) {
            Scene_AddObject(&piece);
            piece.position = {gFallTimingLocal.creature_x[j], 0, 40};
            piece.scale = {0.3f, 0.17f, 0.3f};
        }
    }
}

void FallTiming_AddMarks(int32_t j) {
    const float scale = gFallTimingMarkScale[0];
    ModelObject& mark = *Scene_AddObjectTo(&gFallTimingRankObjects[j], &gFallTimingEffectsGroup);
    mark.position = {gFallTimingLocal.creature_x[j], 92, 50};
    mark.scale = {scale, scale, scale};
    Scene_AddObject(&gFallTimingLoserObjects[j]);
}

void FallTiming_StepPieces(int32_t player) {
    FallTimingPlayer& p = gFallTimingPlayers[player];
    FallTimingLocal& l = gFallTimingLocal;
    if (l.empty_faller[player] != 0) {
        l.empty_faller[player] = 0;
        Obj3D_Detach(&gFallTimingFallerObjects[player]);
    }
    ModelObject& mark = gFallTimingRankObjects[player];
    if (gFallTimingState.drop_frame == p.press_frame) {
        ModelObject* pieces = gFallTimingPieceObjects[player];
        MgGraph_GiveObject(pieces[0], -1, g_graphs.pieces[player][0]);
        if (MgGraph_GiveObject(pieces[1], -1, g_graphs.pieces[player][1])) {
            pieces[1].rotation.x = 0;
            pieces[1].rotation.z = 0;
        }
        const bool exact = p.rank == 3;
        if (MgGraph_GiveObject(mark, exact ? kExactRankModel : kRankModel,
                 exact ? g_graphs.exact[player] : g_graphs.rank[player])) {
            Obj3D_SetAnimation(&mark, 0);
            Anim_SetSpeed(&mark, 0x10000);
        }
        l.empty_faller[player] = 1;
    } else if (Shown(mark) && Frame(mark) >= 15) {
        Obj3D_Detach(&mark);
    }
}

void FallTiming_StepFlights() {
    if (Frozen()) {
        return;
    }
    const double f = Factor();
    for (int32_t i = 0; i < 4; i++) {
        const FallTimingPlayer& p = gFallTimingPlayers[i];
        float& c = gFallTimingFlightClocks[i];
        ModelObject& faller = gFallTimingFallerObjects[i];
        if (p.false_start == 2) {
            if (faller.position.y > -3000) {
                c += 0.6f;
            }
            const double y = f * -kGravity * (double(c) - 6) * (double(c) - 6) + 388.4;
            faller.position.y = float(y);
            if (gFallTimingSwayOn[0] == 1) {
                faller.rotation.x = int16_t(int32_t(gFallTimingSwaySpin[0] * 64 + float(faller.rotation.y)));
                // Lanes 1 and 4 drift wide, 2 and 3 narrow; 1 and 2 to the left, 3 and 4 to the right.
                const double m = i == 0 || i == 3 ? 1.0233333 : 0.17055556;
                const double s = i < 2 ? -100 : 100;
                faller.position.x += float(std::sin(m) * y / s);
                faller.position.z += float(std::cos(m) * y / 100);
            }
        }
        ModelObject* pieces = gFallTimingPieceObjects[i];
        if (!Shown(pieces[0])) {
            continue;
        }
        if (pieces[0].position.y > -3000) {
            c += 0.6f;
        }
        if (gFallTimingState.round_end_state != 0) {
            continue;
        }
        const double fall = f * kGravity * double(c) * double(c);
        const double peak = p.piece_peak_time;
        pieces[0].position.y = float(p.piece_y0 - fall);
        pieces[1].position.z = float(fall / p.piece_depth_div + faller.position.z);
        pieces[1].position.y =
            float(5 * peak * peak + p.piece_y1 - f * 5 * (double(c) - peak) * (double(c) - peak));
        const double spin = double(p.piece_spin) * 256;
        pieces[1].rotation.x = int16_t(pieces[1].rotation.x + int32_t(0.5 * spin));
        const double turn = spin * p.piece_side * (gFallTimingSwayOn[0] == 1 ? gFallTimingSwaySpin[1] : 1.0);
        pieces[1].rotation.z = int16_t(int32_t(pieces[1].rotation.z + turn));
    }
}

void FallTiming_StraightenFlights() {
    for (int32_t i = 0; i < 4; i++) {
        ModelObject& faller = gFallTimingFallerObjects[i];
        faller.rotation = {0, 0, 0};
        faller.position.z = 40;
        faller.position.x = gFallTimingLocal.creature_x[i];
        ModelObject& second = gFallTimingPieceObjects[i][1];
        second.rotation = {0, 0, 0};
        second.position.z = 40;
    }
}

void FallTiming_EmptyPieces() {
    for (int32_t i = 0; i < 4; i++) {
        for (ModelObject& piece : gFallTimingPieceObjects[i]) {
            Obj3D_Detach(&piece);
            piece.position.x = gFallTimingLocal.creature_x[i];
            piece.position.z = 40;
        }
        gFallTimingLocal.empty_faller[i] = 0;
    }
}

void FallTiming_StepLoserEffect() {
    if (Frozen()) {
        return;
    }
    for (int32_t i = 0; i < 4; i++) {
        const ModelObject& c = gFallTimingCreatureObjects[i];
        ModelObject& e = gFallTimingLoserObjects[i];
        const int32_t frame = Frame(c);
        if (gFallTimingPlayers[i].pose != 6) {
            continue;
        }
        if (frame >= 60 && !Shown(e)) {
            if (frame == 60 && MgGraph_GiveObject(e, kLoserModel, g_graphs.loser[i])) {
                Obj3D_SetAnimation(&e, 0);
                e.fade = 5;
            }
        } else if (frame >= 60) {
            e.fade = uint8_t(e.fade > 250 ? 255 : e.fade + 5);
        }
        if (!Shown(e)) {
            continue;
        }
        // The effect's height over the creature has no known place in the window: it sits at the
        // creature's own.
        e.position = c.position;
        e.scale = {0.15f, 0.15f, 0.15f};
    }
}
