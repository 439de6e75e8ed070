// fragment48's rigid bodies (double precision: principal moments of inertia, impulse contacts
// against planes with restitution and friction, a Runge-Kutta step of the angular motion) and the
// six-sided die built on them, which falls into a box of five walls and tumbles; its result face
// is drawn at random, the physics only shows the throw.
//
// A mass or a moment of 0 (no mass properties) leaves its motion alone instead of dividing by it.
// The die's walls, gravity, face and point tables, the sphere factor and the contact factor are
// rows of fragment48's data (zeros until the image's layout is known: no walls, no fall). Game
// main thread only.
#pragma once

#include <cstdint>

#include "fragments/double_math/math_d.h"
#include "fragments/double_math/mg_anim.h"
#include "models/scene_graph.h"

struct HeapArena;

struct RigidBodyProps {
    double mass;
    double ixx, iyy, izz;
    Vec3d offset;  // the centre of mass in the body's frame
};

struct RigidBodyD {
    const RigidBodyProps* props;
    Vec3d position;
    Vec3d velocity;
    QuatD orientation;
    Vec3d angular_velocity;  // world frame
    Vec3d force;
    Vec3d torque;
    Vec3d centre;  // position + the orientation applied to the offset
};

struct MgContactWall {
    PlaneD plane;
    double restitution;
    double friction;
};

void RigidBodyD_SetBox(RigidBodyProps* props, double mass, const Vec3d* size);
void RigidBodyD_SetSphere(RigidBodyProps* props, double mass, double radius);
void RigidBodyD_Init(RigidBodyD* body, const RigidBodyProps* props, const Vec3d* position);
void RigidBodyD_ClearForces(RigidBodyD* body);
void RigidBodyD_Renormalize(RigidBodyD* body);
void RigidBodyD_AddForceAt(RigidBodyD* body, const Vec3d* point, const Vec3d* force);
Vec3d* RigidBodyD_PointVelocity(const RigidBodyD* body, const Vec3d* point, Vec3d* out);
void RigidBodyD_ApplyImpulse(RigidBodyD* body, const Vec3d* point, const Vec3d* impulse);
void RigidBodyD_CollidePoint(RigidBodyD* body, const Vec3d* local_point, const PlaneD* wall, double restitution,
                             double friction, double dt);
void RigidBodyD_ResolveContact(RigidBodyD* body, const Vec3d* point, const Vec3d* normal, double depth,
                               double restitution, double friction, double dt);
void RigidBodyD_Step(RigidBodyD* body, const Vec3d* gravity, double dt);
// Euler's equations in the body frame; moments (Ixx, Iyy, Izz).
Vec3d* RigidBodyD_AngularAccel(Vec3d* out, const Vec3d* omega, const Vec3d* torque, const Vec3d* moments);
Vec3d* RigidBodyD_IntegrateRK4(Vec3d* out, const Vec3d* omega, const Vec3d* torque, const Vec3d* moments, double dt);
void RigidBodyD_ToMatrix(const RigidBodyD* body, float out[4][4]);
// The two-body forms: the inverse effective mass along a direction at a point, the contact
// impulse from the bodies' relative velocity along the normal, and a collision applying it with
// opposite signs (and its friction part along the tangent).
double RigidBodyD_EffectiveMass(const RigidBodyD* body, const Vec3d* direction, const Vec3d* point);
double RigidBodyD_ImpulseBetween(const RigidBodyD* a, const RigidBodyD* b, double restitution, const Vec3d* normal,
                                 const Vec3d* point, double factor);
void RigidBodyD_CollideBodies(RigidBodyD* a, RigidBodyD* b, const Vec3d* normal, const Vec3d* point,
                              double restitution, double friction, double factor);

// ---- The physics die ----

constexpr int32_t kMgDieModelFile = 152;
constexpr double kMgDieHalfSize = 250;

struct MgPhysDie {
    GraphNode* scene;
    CameraNode* camera;  // the scene's camera, known once its callback has run
    GraphNode* graph;    // the die model
    RigidBodyProps props;
    ModelObject models[2];  // the die under root 1 and its copy under root 2
    double size;
    RigidBodyD body;
    MgContactWall walls[5];
    MgCamMatrices matrices;
    int32_t face;  // 0 none, 1-6, -1 cleared
};

// The die's two scene roots.
extern GraphNode gMgDieRoots[2];

MgPhysDie* MgPhysDie_Create(HeapArena* arena);
void MgPhysDie_Reset(MgPhysDie* die);
// kind 1 decides the face (1-6), kind 2 clears it; every kind steps the throw one frame.
void MgPhysDie_Roll(MgPhysDie* die, int32_t kind);
int32_t MgPhysDie_GetFace(const MgPhysDie* die);
void MgPhysDie_SetFace(MgPhysDie* die, int32_t face);
void MgPhysDie_Place(MgPhysDie* die, const RigidBodyProps* props, const Vec3d* position, double size);
void MgPhysDie_Draw(MgPhysDie* die);
void MgPhysDie_BuildModels(MgPhysDie* die, GraphNode* root1, GraphNode* root2, GraphNode* graph);
void MgPhysDie_CollideCorners(MgPhysDie* die, const MgContactWall* wall, double dt);
int32_t MgPhysDie_CameraCallback(int32_t event, GraphNode* camera);
int32_t MgPhysDie_DrawCallback(int32_t event, GraphNode* node);
void MgPhysDie_Nop();
