/*
 * Moves rigid bodies through time and answers their contacts with impulses. Forces and torques
 * gather in the body until RigidBodyD_Step turns them into motion and clears them, while impulses
 * change the velocities at once. Positions, velocities and contact points are in the world frame,
 * but the moments of inertia belong to the body's axes, so angular work is turned into the body
 * frame by the inverse orientation and back again. The centre of mass is stored as a derived value
 * that every lever arm here is measured from, so it must be refreshed after the position or
 * orientation changes.
 */
#include "fragments/double_math/rigid_body.h"

#include "game_link.h"

namespace {

// x / d, or 0 for a divisor of 0 (no mass properties).
double Over(double x, double d) {
    return d != 0 ? x / d : 0;
}

Vec3d Moments(const RigidBodyProps* p) {
    return {p->ixx, p->iyy, p->izz};
}

// The offset is fixed in the body's frame, so it is turned by the current orientation before it is
// added to the position.
void UpdateCentre(RigidBodyD* b) {
    Vec3d turned;
    QuatD_RotateVec(&turned, &b->props->offset, &b->orientation);
    Vec3d_Add(&b->centre, &b->position, &turned);
}

}  // namespace

// The size holds full edge lengths, not half ones. The zero offset puts the centre of mass at the
// body's position.
void RigidBodyD_SetBox(RigidBodyProps* p, double mass, const Vec3d* s) {
    p->mass = mass;
    p->ixx = (s->y * s->y + s->z * s->z) * mass / 12;
    p->iyy = (s->x * s->x + s->z * s->z) * mass / 12;
    p->izz = (s->x * s->x + s->y * s->y) * mass / 12;
    Vec3d_Zero(&p->offset);
}

void RigidBodyD_SetSphere(RigidBodyProps* p, double mass, double r) {
    p->mass = mass;
    p->ixx = p->iyy = p->izz = mass * r * r * gRigidSphereFactor;
    Vec3d_Zero(&p->offset);
}

void RigidBodyD_Init(RigidBodyD* b, const RigidBodyProps* props, const Vec3d* position) {
    b->props = props;
    b->position = *position;
    Vec3d_Zero(&b->velocity);
    Vec3d_Zero(&b->angular_velocity);
    Vec3d_Zero(&b->force);
    Vec3d_Zero(&b->torque);
    QuatD_Identity(&b->orientation);
    QuatD_Normalize(&b->orientation, &b->orientation);
    UpdateCentre(b);
}

void RigidBodyD_ClearForces(RigidBodyD* b) {
    Vec3d_Zero(&b->force);
    Vec3d_Zero(&b->torque);
}

// Repeated integration lets the quaternion drift from unit length, which would distort rotations.
// The centre is computed last because it depends on the corrected orientation.
void RigidBodyD_Renormalize(RigidBodyD* b) {
    QuatD_Normalize(&b->orientation, &b->orientation);
    UpdateCentre(b);
}

// A force whose line passes through the centre adds no torque. Calls add up until the next step
// clears them.
void RigidBodyD_AddForceAt(RigidBodyD* b, const Vec3d* point, const Vec3d* force) {
    Vec3d r, turn;
    Vec3d_Add(&b->force, &b->force, force);
    Vec3d_Sub(&r, point, &b->centre);
    Vec3d_Add(&b->torque, &b->torque, Vec3d_Cross(&turn, &r, force));
}

// The spin part is the angular velocity crossed with the arm: a spin of (0, 0, 2) at an arm of (3,
// 0, 0) adds (0, 6, 0) to the linear velocity.
Vec3d* RigidBodyD_PointVelocity(const RigidBodyD* b, const Vec3d* point, Vec3d* out) {
    Vec3d r, spin;
    Vec3d_Sub(&r, point, &b->centre);
    Vec3d_Cross(&spin, &b->angular_velocity, &r);
    return Vec3d_Add(out, &spin, &b->velocity);
}

// Where two moments are equal, their gyroscopic term drops out; for a cube all three do, leaving
// torque / moment.
Vec3d* RigidBodyD_AngularAccel(Vec3d* out, const Vec3d* w, const Vec3d* t, const Vec3d* m) {
    return Vec3d_Set(out, Over(t->x + (m->y - m->z) * w->y * w->z, m->x), Over(t->y + (m->z - m->x) * w->z * w->x, m->y),
                     Over(t->z + (m->x - m->y) * w->x * w->y, m->z));
}

// Returns the change in angular velocity over dt, not the new value. The torque is held constant
// while the rate is sampled at the start, twice at the middle and at the end, weighted 1, 2, 2, 1
// over 6.
Vec3d* RigidBodyD_IntegrateRK4(Vec3d* out, const Vec3d* w, const Vec3d* t, const Vec3d* m, double dt) {
    Vec3d k1, k2, k3, k4, at;
    Vec3d_Scale(&k1, RigidBodyD_AngularAccel(&k1, w, t, m), dt);
    Vec3d half;
    Vec3d_Add(&at, w, Vec3d_Scale(&half, &k1, 0.5));
    Vec3d_Scale(&k2, RigidBodyD_AngularAccel(&k2, &at, t, m), dt);
    Vec3d_Add(&at, w, Vec3d_Scale(&half, &k2, 0.5));
    Vec3d_Scale(&k3, RigidBodyD_AngularAccel(&k3, &at, t, m), dt);
    Vec3d_Add(&at, w, &k3);
    Vec3d_Scale(&k4, RigidBodyD_AngularAccel(&k4, &at, t, m), dt);
    return Vec3d_Set(out, (k1.x + 2 * k2.x + 2 * k3.x + k4.x) / 6, (k1.y + 2 * k2.y + 2 * k3.y + k4.y) / 6,
                     (k1.z + 2 * k2.z + 2 * k3.z + k4.z) / 6);
}

void RigidBodyD_Step(RigidBodyD* b, const Vec3d* g, double dt) {
    const double mass = b->props->mass;
    Vec3d v;
    // Gravity enters as a force, so the division by mass below cancels it out. With a mass of 0
    // both products are 0 and the velocity stays.
    Vec3d_Add(&b->force, &b->force, Vec3d_Scale(&v, g, mass));
    Vec3d_Add(&b->velocity, &b->velocity, Vec3d_Scale(&v, &b->force, Over(dt, mass)));
    // The position uses the velocity just updated: from rest, with gravity -2 and dt 0.2, the
    // speed becomes -0.4 and the body moves -0.08 in this same step.
    Vec3d_Add(&b->position, &b->position, Vec3d_Scale(&v, &b->velocity, dt));
    QuatD_Integrate(&b->orientation, Vec3d_Scale(&v, &b->angular_velocity, dt));
    Vec3d omega, torque, delta, turned;
    // The orientation has already turned, and the same new one is used for both conversions and
    // for the way back, so the change returns to the frame it came from.
    QuatD_InverseRotateVec(&omega, &b->angular_velocity, &b->orientation);
    QuatD_InverseRotateVec(&torque, &b->torque, &b->orientation);
    const Vec3d moments = Moments(b->props);
    RigidBodyD_IntegrateRK4(&delta, &omega, &torque, &moments, dt);
    Vec3d_Add(&b->angular_velocity, &b->angular_velocity, QuatD_RotateVec(&turned, &delta, &b->orientation));
    RigidBodyD_ClearForces(b);
    RigidBodyD_Renormalize(b);
}

void RigidBodyD_ApplyImpulse(RigidBodyD* b, const Vec3d* p, const Vec3d* j) {
    Vec3d v, r, l, omega, accel;
    Vec3d_Add(&b->velocity, &b->velocity, Vec3d_Scale(&v, j, Over(1, b->props->mass)));
    Vec3d_Sub(&r, p, &b->centre);
    Vec3d_Cross(&l, &r, j);
    QuatD_InverseRotateVec(&omega, &b->angular_velocity, &b->orientation);
    QuatD_InverseRotateVec(&l, &l, &b->orientation);
    const Vec3d moments = Moments(b->props);
    Vec3d_Add(&omega, &omega, RigidBodyD_AngularAccel(&accel, &omega, &l, &moments));
    QuatD_RotateVec(&b->angular_velocity, &omega, &b->orientation);
}

void RigidBodyD_ResolveContact(RigidBodyD* b, const Vec3d* point, const Vec3d* n, double depth, double restitution,
                               double friction, double dt) {
    Vec3d r, vp, normal_part, tangent, rb, nb, c;
    Vec3d_Sub(&r, point, &b->centre);
    RigidBodyD_PointVelocity(b, point, &vp);
    const double vn = Vec3d_Decompose(&vp, n, &normal_part, &tangent);
    // A point already leaving the surface or sliding along it gets no impulse, even while it is
    // still behind the plane; otherwise several points of one contact would each add a full
    // bounce.
    if (vn >= 0) {
        return;
    }
    const RigidBodyProps* p = b->props;
    QuatD_InverseRotateVec(&rb, &r, &b->orientation);
    QuatD_InverseRotateVec(&nb, n, &b->orientation);
    Vec3d_Cross(&c, &rb, &nb);
    // This is the velocity gained along the normal per unit of impulse. An arm parallel to the
    // normal makes c zero and leaves 1 / mass.
    const double inverse = Over(1, p->mass) + Over(c.x * c.x, p->ixx) + Over(c.y * c.y, p->iyy) + Over(c.z * c.z, p->izz);
    // Here vn is negative, so the second term pushes outwards: vn -2, restitution 0.9 and inverse
    // 0.1 give 38. The first term adds a push that grows with the depth.
    const double j = depth * p->mass * dt * gRigidContactFactor - Over((1 + restitution) * vn, inverse);
    Vec3d impulse;
    RigidBodyD_ApplyImpulse(b, point, Vec3d_Scale(&impulse, n, j));
    if (friction > 0) {
        // The negative length turns the impulse against the sliding direction. The tangent was
        // taken before the normal impulse; with j = 38 and friction 0.4 the size is 15.2.
        RigidBodyD_ApplyImpulse(b, point, Vec3d_SetLength(&impulse, &tangent, -friction * j));
    }
}

// The local point is measured from the centre of mass, not from the position. A negative distance
// means it is behind the plane, and its sign is flipped to pass a positive depth.
void RigidBodyD_CollidePoint(RigidBodyD* b, const Vec3d* local, const PlaneD* wall, double restitution,
                             double friction, double dt) {
    Vec3d world;
    QuatD_RotateVec(&world, local, &b->orientation);
    Vec3d_Add(&world, &world, &b->centre);
    const double distance = PlaneD_Distance(wall, &world);
    if (distance < 0) {
        RigidBodyD_ResolveContact(b, &world, &wall->n, -distance, restitution, friction, dt);
    }
}

void RigidBodyD_ToMatrix(const RigidBodyD* b, float out[4][4]) {
    QuatD_ToMatrix(&b->orientation, out);
    // Row 3 holds the translation for row vectors. It is the position, not the centre of mass.
    out[3][0] = float(b->position.x);
    out[3][1] = float(b->position.y);
    out[3][2] = float(b->position.z);
}

double RigidBodyD_EffectiveMass(const RigidBodyD* b, const Vec3d* direction, const Vec3d* point) {
    Vec3d r, rb, nb, c;
    Vec3d_Sub(&r, point, &b->centre);
    QuatD_InverseRotateVec(&rb, &r, &b->orientation);
    QuatD_InverseRotateVec(&nb, direction, &b->orientation);
    Vec3d_Cross(&c, &rb, &nb);
    const RigidBodyProps* p = b->props;
    return Over(1, p->mass) + Over(c.x * c.x, p->ixx) + Over(c.y * c.y, p->iyy) + Over(c.z * c.z, p->izz);
}

// The result is positive when the bodies approach, that is when a moves against n relative to b.
// If neither body has mass properties, the inverse is 0 and so is the impulse.
double RigidBodyD_ImpulseBetween(const RigidBodyD* a, const RigidBodyD* b, double restitution, const Vec3d* n,
                                 const Vec3d* point, double factor) {
    Vec3d va, vb, relative;
    RigidBodyD_PointVelocity(a, point, &va);
    RigidBodyD_PointVelocity(b, point, &vb);
    const double vn = Vec3d_Dot(Vec3d_Sub(&relative, &va, &vb), n);
    const double inverse = RigidBodyD_EffectiveMass(a, n, point) + RigidBodyD_EffectiveMass(b, n, point);
    return Over(-(1 + restitution) * vn, inverse) * factor;
}

void RigidBodyD_CollideBodies(RigidBodyD* a, RigidBodyD* b, const Vec3d* n, const Vec3d* point, double restitution,
                              double friction, double factor) {
    Vec3d va, vb, relative, along, tangent, impulse;
    RigidBodyD_PointVelocity(a, point, &va);
    RigidBodyD_PointVelocity(b, point, &vb);
    Vec3d_Sub(&relative, &va, &vb);
    if (Vec3d_Decompose(&relative, n, &along, &tangent) >= 0) {
        return;
    }
    // The impulse is computed before either body changes, because it reads both velocities again.
    // Giving each body the same size with opposite signs keeps the total momentum.
    const double j = RigidBodyD_ImpulseBetween(a, b, restitution, n, point, factor);
    Vec3d_Scale(&impulse, n, j);
    RigidBodyD_ApplyImpulse(a, point, &impulse);
    RigidBodyD_ApplyImpulse(b, point, Vec3d_Negate(&impulse, &impulse));
    if (friction > 0) {
        // The vector is built afresh because the negation above left it pointing the other way.
        Vec3d_SetLength(&impulse, &tangent, -friction * j);
        RigidBodyD_ApplyImpulse(a, point, &impulse);
        RigidBodyD_ApplyImpulse(b, point, Vec3d_Negate(&impulse, &impulse));
    }
}
