// The tops' rigid bodies, the arena's spherical caps and ground plane, and one physics sub-step:
// soft separation, control, surface contacts, top-top collisions, gravity and integration.
#include <cmath>

#include "fragments/spinning_top/spinning_top.h"
#include "kernel/input.h"

namespace {

// Everything that pushes a top adds to its force and torque, and SpinTop_Integrate turns the sums
// into motion and clears them. Contacts therefore express an impulse as a force divided by the
// sub-step h, which the integration multiplies back. Positions are corrected at once on contact,
// while velocities wait for the integration. Axis, base and tip are derived from position and
// orientation, so a change to either needs SpinTop_RefreshBody before the next contact.
// SpinTop_PhysicsFrame repeats SpinTop_SubStep, which holds the order of all this, over surfaces
// prepared by SpinTop_BuildArena.
const SpinTopTuning& T() {
    return gSpinTopTuning;
}

// Turns the direction away from a sphere's centre into the surface normal: outward on a dome, back
// towards the centre in a bowl.
double Sign(int32_t dome) {
    return dome != 0 ? 1.0 : -1.0;
}

double HorizontalSq(const SpinTopCap* cap, const Vec3d* p) {
    const double dx = p->x - cap->centre.x;
    const double dz = p->z - cap->centre.z;
    return dx * dx + dz * dz;
}

// Five times the moment of a thin spherical shell: mass 3 and radius 2 give 40. All three axes are
// equal, which makes the gyroscopic terms in SpinTop_Integrate cancel.
void SetInertia(SpinTopBody* b) {
    const double moment = b->mass * 2.0 / 3.0 * b->radius * b->radius * 5.0;
    b->inertia = {moment, moment, moment};
}

}  // namespace

void SpinTop_InitBody(SpinTopBody* b, double r) {
    b->mass = T().mass;
    b->speed_cap = T().speed_cap;
    b->radius = r;
    b->height = T().height_factor * r;
    b->base_offset = T().base_factor * r;
    // Reads mass and radius, so both must be set by now; the reset after it needs height and
    // base_offset too.
    SetInertia(b);
    SpinTop_ResetBody(b);
}

// Clears motion, pose and pending forces but keeps mass, radius, inertia and speed cap, so a body
// must have been initialised once before.
void SpinTop_ResetBody(SpinTopBody* b) {
    Vec3d_Zero(&b->vel);
    Vec3d_Zero(&b->pos);
    Vec3d_Zero(&b->omega);
    QuatD_FromEuler(&b->orient, 0, 0, 0);
    QuatD_Normalize(&b->orient, &b->orient);
    QuatD_GetAxis(&b->orient, &b->axis);
    Vec3d_Scale(&b->base, &b->axis, b->base_offset);
    Vec3d_Add(&b->base, &b->base, &b->pos);
    Vec3d_Scale(&b->tip, &b->axis, b->height + b->radius);
    Vec3d_Add(&b->tip, &b->tip, &b->pos);
    Vec3d_Zero(&b->force);
    Vec3d_Zero(&b->torque);
}

// Mass must already be set, as the inertia depends on it. Base and tip keep their old places until
// the next refresh.
void SpinTop_SetBodyRadius(SpinTopBody* b, double r) {
    b->radius = r;
    b->height = T().height_factor * r;
    b->base_offset = T().base_factor * r;
    SetInertia(b);
}

void SpinTop_SetBodyMass(SpinTopBody* b, double m) {
    b->mass = m;
    const double moment = 2.0 * m / 3.0 * b->radius * b->radius * 5.0;
    b->inertia = {moment, moment, moment};
}

void SpinTop_RefreshBody(SpinTopBody* b) {
    QuatD_Normalize(&b->orient, &b->orient);
    QuatD_GetAxis(&b->orient, &b->axis);
    Vec3d t;
    Vec3d_Add(&b->base, &b->pos, Vec3d_Scale(&t, &b->axis, b->base_offset));
    // The tip lies a radius beyond the height: with height 20, radius 14 and an upright axis it is
    // 34 above the centre.
    Vec3d_Add(&b->tip, &b->pos, Vec3d_Scale(&t, &b->axis, b->height + b->radius));
}

// ---- The arena ----

void SpinTop_MakeCap(SpinTopCap* cap, double a, double w, double b, int32_t dome) {
    const double p = gSpinTopArena[5];
    const float theta = float((p - b) / 2.0);
    const double c = std::cos(theta);
    cap->rim_radius = w;
    // Dividing by the cosine puts the rim circle exactly on the sphere. For w = 80 and a cosine of
    // 0.8 the sphere radius is 100; with a sine of 0.6 a bowl's centre is then 60 above a, which
    // puts the rim at height a and the lowest point at a - 40.
    cap->sphere_radius = c != 0.0 ? w / c : 0.0;
    cap->centre = {0.0, a - Sign(dome) * cap->sphere_radius * std::sin(theta), 0.0};
    cap->dome = dome;
}

void SpinTop_MakeCentreCap(SpinTopCap* cap, const SpinTopCap* bowl, double k, double b, int32_t dome) {
    const double p = gSpinTopArena[5];
    const double w = k * bowl->rim_radius;
    const double e = bowl->sphere_radius != 0.0 ? w / bowl->sphere_radius : 0.0;
    // Finds the bowl's height at the centre cap's rim, so that the two surfaces meet there. With a
    // bowl sphere of 100 and w = 60, e is 0.6 and f is 0.8, so the rim sits 80 below the bowl
    // sphere's centre.
    const double f = e * e < 1.0 ? double(std::sqrt(float(1.0 - e * e))) : 0.0;
    const float theta = float((p - b) / 2.0);
    const double c = std::cos(theta);
    cap->rim_radius = w;
    cap->sphere_radius = c != 0.0 ? w / c : 0.0;
    cap->centre = {0.0,
                   Sign(bowl->dome) * bowl->sphere_radius * f + bowl->centre.y -
                       Sign(dome) * cap->sphere_radius * std::sin(theta),
                   0.0};
    cap->dome = dome;
}

void SpinTop_BuildArena(SpinTopGame* g) {
    const double* d = gSpinTopArena;
    const double bowl_b = d[2] != 0.0 ? T().bowl_angle * d[1] / d[2] : 0.0;
    const double centre_b = d[4] != 0.0 ? T().centre_angle * d[3] / d[4] : 0.0;
    g->bowl = {};
    g->centre = {};
    SpinTop_MakeCap(&g->bowl, 0.0, d[0], bowl_b, 0);
    // The bowl must be built first, because the centre cap takes its rim and height from it.
    SpinTop_MakeCentreCap(&g->centre, &g->bowl, d[6] * T().centre_rim, centre_b, T().centre_dome);
    g->bowl.restitution[0] = T().bowl_restitution;
    g->bowl.friction[0] = T().bowl_friction;
    g->centre.restitution[0] = T().centre_restitution;
    g->centre.friction[0] = T().centre_friction;
    // Copied once the shapes are final, so the slide and out surfaces share the normal geometry
    // and differ only in bounce and friction. A later change to the bowl or centre does not reach
    // them.
    g->slide_bowl = g->bowl;
    g->slide_centre = g->centre;
    g->slide_bowl.restitution[0] = T().slide_bowl_restitution;
    g->slide_bowl.friction[0] = T().slide_bowl_friction;
    g->slide_centre.restitution[0] = T().slide_centre_restitution;
    g->slide_centre.friction[0] = T().slide_centre_friction;
    g->out_bowl = g->bowl;
    g->out_centre = g->centre;
    g->out_bowl.restitution[0] = g->out_centre.restitution[0] = d[7];
    g->out_bowl.friction[0] = g->out_centre.friction[0] = d[8];
    // The ground's normal and offset are not touched here.
    g->ground.restitution[0] = T().ground_restitution[1];
    g->ground.restitution[1] = T().ground_restitution[0];
    g->ground.friction[0] = T().ground_friction[0];
    g->ground.friction[1] = T().ground_friction[1];
}

// Tests a vertical cylinder around the cap's centre, ignoring height. The comparison is strict, so
// a point exactly on the rim is outside.
bool SpinTop_InsideRim(const SpinTopCap* cap, const Vec3d* p) {
    return cap->rim_radius * cap->rim_radius > HorizontalSq(cap, p);
}

double SpinTop_CapDepth(const SpinTopCap* cap, const Vec3d* p) {
    return cap->sphere_radius - Vec3d_Distance(&cap->centre, p);
}

// Here x and z are measured from the origin, which fits because both cap builders put the centre
// on the vertical axis. Past the rim the height stays at the rim's: for a bowl with sphere 100 and
// rim 80, x = 60 gives 80 below the centre, and x = 90 gives 60 below.
double SpinTop_CapHeight(const SpinTopCap* cap, double x, double z) {
    const double d2 = x * x + z * z;
    const double r2 = cap->sphere_radius * cap->sphere_radius;
    double h2 = d2 > cap->rim_radius * cap->rim_radius ? r2 - cap->rim_radius * cap->rim_radius : r2 - d2;
    if (h2 < 0.0) {
        h2 = 0.0;
    }
    return Sign(cap->dome) * double(std::sqrt(float(h2))) + cap->centre.y;
}

// On false, out is left untouched, so callers must check the result before reading it.
bool SpinTop_CapPointUnder(const SpinTopCap* cap, const SpinTopBody* body, Vec3d* out) {
    if (!SpinTop_InsideRim(cap, &body->pos)) {
        return false;
    }
    *out = {body->pos.x, SpinTop_CapHeight(cap, body->pos.x, body->pos.z), body->pos.z};
    return true;
}

// Gives the unit normal at the body's centre and leaves out unwritten beyond the rim;
// SpinTop_SubStep relies on the false result to try the next surface.
bool SpinTop_CapNormal(const SpinTopCap* cap, const SpinTopBody* body, Vec3d* out) {
    if (!SpinTop_InsideRim(cap, &body->pos)) {
        return false;
    }
    Vec3d d;
    Vec3d_Sub(&d, &body->pos, &cap->centre);
    Vec3d_SetLength(out, &d, Sign(cap->dome));
    return true;
}

bool SpinTop_CapAlign(const SpinTopCap* cap, const SpinTopBody* body, QuatD* out) {
    Vec3d n;
    if (!SpinTop_CapNormal(cap, body, &n)) {
        return false;
    }
    const Vec3d up = {gSpinTopUp[0], gSpinTopUp[1], gSpinTopUp[2]};
    QuatD_FromTo(out, &up, &n, 1.0);
    return true;
}

// A dome peaks at its pole, a bowl at its rim. With sphere 100 and rim 80 a bowl's rim is 60 below
// the centre. The clamp to zero keeps the root valid if the rim exceeds the sphere.
double SpinTop_CapTop(const SpinTopCap* cap) {
    if (cap->dome != 0) {
        return cap->centre.y + cap->sphere_radius;
    }
    const double q = cap->sphere_radius != 0.0 ? cap->rim_radius / cap->sphere_radius : 0.0;
    return cap->centre.y - std::sqrt(std::fmax(0.0, 1.0 - q * q)) * cap->sphere_radius;
}

double SpinTop_CapBottom(const SpinTopCap* cap) {
    if (cap->dome == 0) {
        return cap->centre.y - cap->sphere_radius;
    }
    const double q = cap->sphere_radius != 0.0 ? cap->rim_radius / cap->sphere_radius : 0.0;
    return std::sqrt(std::fmax(0.0, 1.0 - q * q)) * cap->sphere_radius + cap->centre.y;
}

double SpinTop_GroundGap(const SpinTopGame* g, const SpinTopBody* body) {
    // The centre cap is asked first, because a point above it normally lies inside the bowl's rim
    // as well.
    if (SpinTop_InsideRim(&g->centre, &body->pos)) {
        return SpinTop_CapDepth(&g->centre, &body->pos);
    }
    if (SpinTop_InsideRim(&g->bowl, &body->pos)) {
        return SpinTop_CapDepth(&g->bowl, &body->pos);
    }
    return Vec3d_Dot(&g->ground.normal, &body->pos) - g->ground.offset;
}

// ---- Forces ----

void SpinTop_ApplySteer(SpinTopBody* b, double x, double y, double h) {
    // SpinTop_Integrate divides by the mass again, so heavy and light tops answer the stick alike.
    // It also multiplies by h a second time, so doubling the sub-steps of a frame halves the total
    // steering.
    const double k = T().steer_force * h * b->mass;
    b->force.x += x * k;
    b->force.z += -y * k;
}

void SpinTop_Integrate(SpinTopBody* b, const Vec3d* a, double h) {
    SpinTop_RefreshBody(b);
    Vec3d t;
    Vec3d_Add(&b->force, &b->force, Vec3d_Scale(&t, a, b->mass));
    if (b->mass != 0.0) {
        // Velocity is updated and capped before it moves the position, so a contact's push already
        // acts in this same sub-step.
        Vec3d_Add(&b->vel, &b->vel, Vec3d_Scale(&t, &b->force, h / b->mass));
    }
    if (Vec3d_LengthSq(&b->vel) > b->speed_cap * b->speed_cap) {
        Vec3d_SetLength(&b->vel, &b->vel, b->speed_cap);
    }
    Vec3d_Add(&b->pos, &b->pos, Vec3d_Scale(&t, &b->vel, h));
    Vec3d turn;
    Vec3d_Scale(&turn, &b->omega, h);
    QuatD_Integrate(&b->orient, &turn);
    QuatD_Normalize(&b->orient, &b->orient);
    QuatD_GetAxis(&b->orient, &b->axis);
    Vec3d w, tau;
    // The moments of inertia belong to the body's own axes, so spin and torque are brought into
    // that frame, and the change is rotated back to world space afterwards.
    QuatD_InverseRotateVec(&w, &b->omega, &b->orient);
    QuatD_InverseRotateVec(&tau, &b->torque, &b->orient);
    const Vec3d& I = b->inertia;
    const Vec3d alpha = {I.x != 0.0 ? (tau.x + (I.y - I.z) * w.y * w.z) / I.x : 0.0,
                         I.y != 0.0 ? (tau.y + (I.z - I.x) * w.z * w.x) / I.y : 0.0,
                         I.z != 0.0 ? (tau.z + (I.x - I.y) * w.x * w.y) / I.z : 0.0};
    const Vec3d k = {gSpinTopSpinConstant[0], gSpinTopSpinConstant[1], gSpinTopSpinConstant[2]};
    Vec3d local;
    // The spin constant is added once per call without a factor of h, so its effect per frame
    // grows with the number of sub-steps.
    Vec3d_Add(&local, &k, Vec3d_Scale(&t, &alpha, h));
    Vec3d world;
    QuatD_RotateVec(&world, &local, &b->orient);
    Vec3d_Add(&b->omega, &b->omega, &world);
    SpinTop_RefreshBody(b);
    // The sums must start empty for the next sub-step, or old pushes would be applied again.
    Vec3d_Zero(&b->force);
    Vec3d_Zero(&b->torque);
}

// Uses the velocity of the touching point, spin included, with the lever arm taken from the base.
// With mass 2, closing speed 3, e = 0.5, h = 0.01 and no spin, j is 900; the integration turns
// that into a change of 4.5, so -3 becomes 1.5.
double SpinTop_ContactForce(SpinTopBody* b, const Vec3d* p, const Vec3d* n, double h, double e, double mu) {
    Vec3d r, vc;
    Vec3d_Sub(&r, p, &b->base);
    Vec3d_Cross(&vc, &b->omega, &r);
    Vec3d_Add(&vc, &vc, &b->vel);
    double j = h != 0.0 ? -(e + 1.0) * Vec3d_Dot(n, &vc) * b->mass / h : 0.0;
    // A max_force of zero or less means no limit.
    if (T().max_force > 0.0 && j > T().max_force) {
        j = T().max_force;
    }
    Vec3d along, across;
    Vec3d_Scale(&along, n, Vec3d_Dot(&vc, n));
    Vec3d_Sub(&across, &vc, &along);
    // Only the direction of sliding is kept; the friction's size is mu times j, whatever the
    // sliding speed.
    Vec3d_SetLength(&across, &across, 1.0);
    Vec3d f, t;
    Vec3d_Add(&f, Vec3d_Scale(&f, n, j), Vec3d_Scale(&t, &across, -mu * j));
    Vec3d_Add(&b->force, &b->force, &f);
    Vec3d_Add(&b->torque, &b->torque, Vec3d_Cross(&t, &r, &f));
    return j;
}

int32_t SpinTop_CapContactAt(SpinTopBody* b, double h, const SpinTopCap* cap, double exclusion, Vec3d* out) {
    Vec3d d;
    Vec3d_Sub(&d, &cap->centre, &b->pos);
    const double dist = Vec3d_Length(&d);
    // How far the body reaches through a bowl's surface: sphere 100, radius 14 and a distance of
    // 90 give 4, and the correction below brings the distance back to 86.
    double g = dist - cap->sphere_radius + b->radius;
    if (cap->dome != 0) {
        g = -g;
    }
    if (g <= 0.0 || g > 10000.0 || dist == 0.0) {
        return 0;
    }
    Vec3d p, t;
    Vec3d_Sub(&p, &cap->centre, Vec3d_Scale(&t, &d, cap->sphere_radius / dist));
    // The rim and the excluded middle are checked for the touching point on the sphere, not for
    // the body's centre.
    if (!SpinTop_InsideRim(cap, &p) || HorizontalSq(cap, &p) < exclusion * exclusion) {
        return 0;
    }
    // Only one half of the sphere is solid, the lower for a bowl and the upper for a dome.
    if (cap->dome != 0 ? p.y < cap->centre.y : p.y >= cap->centre.y) {
        return 0;
    }
    Vec3d n;
    Vec3d_Sub(&n, &p, &cap->centre);
    Vec3d_SetLength(&n, &n, Sign(cap->dome));
    SpinTop_ContactForce(b, &p, &n, h, cap->restitution[0], cap->friction[0]);
    Vec3d_Add(&b->pos, &b->pos, Vec3d_Scale(&t, &n, g));
    SpinTop_RefreshBody(b);
    if (out != nullptr) {
        *out = p;
    }
    return 1;
}

// The normals must have unit length for the distances to hold. Planes are handled in turn, each
// seeing the position left by the one before, and out keeps the last contact.
int32_t SpinTop_PlaneContacts(SpinTopBody* b, double h, const SpinTopPlane* planes, int32_t count, Vec3d* out) {
    int32_t contacts = 0;
    for (int32_t i = 0; i < count; i++) {
        const SpinTopPlane& plane = planes[i];
        if (Vec3d_LengthSq(&plane.normal) == 0.0) {
            continue;
        }
        // Zero or less is a contact, so exact touching counts. At distance 10 with radius 14, x is
        // -4 and the body is lifted by 4.
        const double x = Vec3d_Dot(&plane.normal, &b->pos) - plane.offset - b->radius;
        if (x > 0.0) {
            continue;
        }
        Vec3d p, t;
        Vec3d_Sub(&p, &b->pos, Vec3d_Scale(&t, &plane.normal, Vec3d_Dot(&plane.normal, &b->pos) - plane.offset));
        SpinTop_ContactForce(b, &p, &plane.normal, h, plane.restitution[0], plane.friction[0]);
        Vec3d_Sub(&b->pos, &b->pos, Vec3d_Scale(&t, &plane.normal, x));
        SpinTop_RefreshBody(b);
        if (out != nullptr) {
            *out = p;
        }
        contacts++;
    }
    return contacts;
}

// The normal n must point from b to a. The sliding direction assumes the same fixed spin about the
// vertical for both tops instead of reading omega, while the bounce uses only their linear
// velocities.
double SpinTop_PairForce(SpinTopBody* a, SpinTopBody* b, const Vec3d* n, const Vec3d* p, double h, double e,
                         double mu) {
    const Vec3d spin = {0.0, T().spin_rate, 0.0};
    Vec3d ra, rb, va, vb, t;
    Vec3d_Sub(&ra, p, &a->base);
    Vec3d_Sub(&rb, p, &b->base);
    Vec3d_Add(&va, Vec3d_Cross(&va, &spin, &ra), &a->vel);
    Vec3d_Add(&vb, Vec3d_Cross(&vb, &spin, &rb), &b->vel);
    Vec3d tangent;
    Vec3d_Sub(&tangent, &vb, &va);
    Vec3d_Sub(&tangent, &tangent, Vec3d_Scale(&t, n, Vec3d_Dot(&tangent, n)));
    Vec3d_SetLength(&tangent, &tangent, 1.0);
    Vec3d rel;
    Vec3d_Sub(&rel, &a->vel, &b->vel);
    // Combined resistance of both bodies to the push. Two tops of mass 1 with the usual inertia
    // give 1 + 1 + 0.3 + 0.3 = 2.6; closing at 2 with e = 0.3 and h = 0.01, j becomes 100.
    const double inv = (b->mass != 0.0 ? 1.0 / b->mass : 0.0) + (a->mass != 0.0 ? 1.0 / a->mass : 0.0) +
                       (a->inertia.x != 0.0 ? a->radius * a->radius / a->inertia.x : 0.0) +
                       (b->inertia.x != 0.0 ? b->radius * b->radius / b->inertia.x : 0.0);
    double j = inv * h != 0.0 ? -(1.0 + e) * Vec3d_Dot(&rel, n) / (inv * h) : 0.0;
    // Even tops that are already parting get at least min_push. The upper limit is applied
    // afterwards, so it wins if the two conflict.
    j = std::fmax(j, T().min_push);
    if (T().max_force > 0.0 && T().max_force < j) {
        j = T().max_force;
    }
    Vec3d f;
    Vec3d_Add(&f, Vec3d_Scale(&f, n, j), Vec3d_Scale(&t, &tangent, mu * j));
    Vec3d_Add(&a->force, &a->force, &f);
    Vec3d_Add(&a->torque, &a->torque, Vec3d_Cross(&t, &ra, &f));
    Vec3d minus;
    Vec3d_Negate(&minus, &f);
    Vec3d_Add(&b->force, &b->force, &minus);
    Vec3d_Add(&b->torque, &b->torque, Vec3d_Cross(&t, &rb, &minus));
    return j;
}

namespace {

double Pair(SpinTopBody* a, SpinTopBody* b, double h, double e, Vec3d* out, bool move_a, bool move_b) {
    Vec3d d;
    Vec3d_Sub(&d, &a->pos, &b->pos);
    // The extra unit lets tops that nearly touch count: two radii of 14 react up to a distance of
    // 29. Beyond that the result is 0 and out is not written.
    const double reach = a->radius + b->radius + 1.0;
    if (Vec3d_LengthSq(&d) > reach * reach) {
        return 0.0;
    }
    Vec3d n, p, t;
    Vec3d_SetLength(&n, &d, 1.0);
    const double sum = a->radius + b->radius;
    Vec3d_Sub(&t, &b->pos, &a->pos);
    // The point divides the line between the centres by radius: with 10 and 30 it lies a quarter
    // of the way from a. It is fixed before either body moves, so moving both leaves them exactly
    // touching.
    Vec3d_Add(&p, &a->pos, Vec3d_Scale(&t, &t, sum != 0.0 ? a->radius / sum : 0.0));
    const double j = SpinTop_PairForce(a, b, &n, &p, h, e, T().top_friction);
    if (move_a) {
        Vec3d_Add(&a->pos, &p, Vec3d_Scale(&t, &n, a->radius));
        SpinTop_RefreshBody(a);
    }
    if (move_b) {
        Vec3d_Sub(&b->pos, &p, Vec3d_Scale(&t, &n, b->radius));
        SpinTop_RefreshBody(b);
    }
    if (out != nullptr) {
        *out = p;
    }
    return j;
}

}  // namespace

double SpinTop_CollideTops(SpinTopBody* a, SpinTopBody* b, double h, double e, Vec3d* out) {
    return Pair(a, b, h, e, out, true, true);
}

// The flags only decide whose position is corrected; the push itself goes to both bodies.
double SpinTop_SeparateSoft(SpinTopBody* a, SpinTopBody* b, double h, double e, Vec3d* out, bool move_a,
                            bool move_b) {
    return Pair(a, b, h, e, out, move_a, move_b);
}

// ---- The sub-step ----

void SpinTop_PadStick(int32_t player, float* x, float* y) {
    const InputPad* pad = &Input_ReadPad(player & 3);
    *x = 0.0f;
    *y = 0.0f;
    // Any held direction bit overrides the analogue stick completely.
    const uint16_t dirs = pad->held & 0x0F00;
    if (dirs == 0) {
        *x = pad->x;
        *y = pad->y;
        return;
    }
    const float* d = gSpinTopDiagonals;
    const bool right = (dirs & 0x100) != 0, left = (dirs & 0x200) != 0;
    const bool up = (dirs & 0x800) != 0, down = (dirs & 0x400) != 0;
    // Diagonals come before single directions, which would otherwise match first. If opposites are
    // held, up beats down and right beats left.
    if (up && right) {
        *x = d[0], *y = d[1];
    } else if (up && left) {
        *x = d[2], *y = d[3];
    } else if (down && right) {
        *x = d[4], *y = d[5];
    } else if (down && left) {
        *x = d[2], *y = d[5];
    } else if (right) {
        *x = 64.0f;
    } else if (left) {
        *x = -64.0f;
    } else if (up) {
        *y = 64.0f;
    } else if (down) {
        *y = -64.0f;
    }
}

namespace {

void SurfaceSet(const SpinTopGame* g, const SpinTopPlayer* p, const SpinTopCap** bowl, const SpinTopCap** centre) {
    if (p->state > 6) {
        *bowl = &g->out_bowl, *centre = &g->out_centre;
    } else if (p->state == kSpinTopInPlay && p->timer > 0.0 && p->hit_by_dash != 0) {
        *bowl = &g->slide_bowl, *centre = &g->slide_centre;
    } else {
        *bowl = &g->bowl, *centre = &g->centre;
    }
}

int8_t* NextPlacement(SpinTopGame* g, int32_t& used) {
    // Past the twelfth slot, collisions share the last one. Four tops make six pairs at two slots
    // each, which just fits.
    int8_t* slot = g->placements[used < 12 ? used : 11];
    return slot;
}

}  // namespace

void SpinTop_SubStep(SpinTopGame* g, double h, int32_t live) {
    SpinTopPlayer* active[4];
    int32_t n = 0;
    for (SpinTopPlayer& p : g->players) {
        if (p.active != 0) {
            active[n++] = &p;
        }
    }
    Vec3d contact;
    // Only tops that are not solid and whose timer has run out are moved apart here; solid pairs
    // are left to the collision pass further down.
    for (int32_t i = 0; i < n; i++) {
        for (int32_t j = i + 1; j < n; j++) {
            const bool move_a = active[i]->solid == 0 && active[i]->timer <= 0.0;
            const bool move_b = active[j]->solid == 0 && active[j]->timer <= 0.0;
            if (move_a || move_b) {
                SpinTop_SeparateSoft(&active[i]->body, &active[j]->body, h, 0.1, &contact, move_a, move_b);
            }
        }
    }
    for (int32_t i = 0; i < 4; i++) {
        SpinTopPlayer& p = g->players[i];
        int32_t wants_dash = (Input_Pressed(i) & 0xA000) != 0 ? 1 : 0;
        if (SpinTop_CanSteer(&p)) {
            float x = 0.0f, y = 0.0f;
            SpinTop_PadStick(i, &x, &y);
            SpinTopSide* side = SpinTop_SideOf(&p);
            // A side's control function replaces both the stick and the dash press read from the
            // pad.
            if (side->control != nullptr) {
                x = 0.0f, y = 0.0f;
                wants_dash = side->control(&p, &x, &y);
            }
            SpinTop_ApplySteer(&p.body, x, y, h);
            p.stick_x = x;
            p.stick_y = y;
        }
        if (wants_dash != 0) {
            SpinTop_RequestDash(&p);
        }
    }
    for (int32_t i = 0; i < n; i++) {
        SpinTop_RefreshBody(&active[i]->body);
    }
    for (int32_t i = 0; i < n; i++) {
        const SpinTopCap *bowl, *centre;
        SurfaceSet(g, active[i], &bowl, &centre);
        SpinTopBody* b = &active[i]->body;
        if (SpinTop_InsideRim(bowl, &b->pos)) {
            SpinTop_CapContactAt(b, h, centre, 0.0, &contact);
            // Inside a hollow centre cap the bowl is excluded, so the top rests on one surface
            // only. A domed centre excludes nothing, and both surfaces may act.
            SpinTop_CapContactAt(b, h, bowl, centre->dome != 0 ? 0.0 : centre->rim_radius, &contact);
        } else {
            SpinTop_PlaneContacts(b, h, &g->ground, 1, &contact);
        }
    }
    int32_t used = 0;
    for (int32_t i = 0; i < n; i++) {
        for (int32_t j = i + 1; j < n; j++) {
            SpinTopPlayer* a = active[i];
            SpinTopPlayer* b = active[j];
            if (a->solid == 0 || b->solid == 0) {
                continue;
            }
            const bool da = SpinTop_IsDashing(a), db = SpinTop_IsDashing(b);
            const double e = da && db ? T().restitution_both_dash
                             : da || db ? T().restitution_one_dash
                                        : T().restitution_top;
            const double f = SpinTop_CollideTops(&a->body, &b->body, h, e, &contact);
            if (f <= 0.0) {
                continue;
            }
            int8_t* slot = NextPlacement(g, used);
            Vec3f at = {float(contact.x), float(contact.y), float(contact.z)};
            MgCam_GetSoundPan(&g->camera, &at, slot);
            // Without live the tops still bounce, but SpinTop_Collided and the sparks are skipped.
            if (live != 0) {
                SpinTop_Collided(a, b, slot, f);
                used += 2;
                if (T().sparks_on != 0) {
                    SpinTop_ShowSparks(g, a->index, b->index, &contact, da || db);
                }
            } else {
                used += 1;
            }
        }
    }
    for (int32_t i = 0; i < n; i++) {
        SpinTopPlayer* p = active[i];
        Vec3d accel = {0.0, -T().gravity, 0.0};
        // From state 7 on, gravity pulls against the local surface normal instead of straight
        // down, with the ground's normal as the fallback outside both rims.
        if (p->state >= 7) {
            Vec3d normal;
            if (!SpinTop_CapNormal(&g->centre, &p->body, &normal) && !SpinTop_CapNormal(&g->bowl, &p->body, &normal)) {
                normal = g->ground.normal;
            }
            Vec3d_Scale(&accel, &normal, -T().gravity);
        }
        // Runs last, because it uses up all forces gathered above.
        SpinTop_Integrate(&p->body, &accel, h);
    }
}

// A frame time of 0.04 in 4 sub-steps gives 0.01. A count of zero gives 0, and
// SpinTop_PhysicsFrame then runs no sub-step.
double SpinTop_Step(const SpinTopGame* g) {
    return T().substeps > 0 ? g->dt / double(T().substeps) : 0.0;
}

void SpinTop_PhysicsFrame(SpinTopGame* g, int32_t live) {
    const double h = SpinTop_Step(g);
    for (int32_t i = 0; i < T().substeps; i++) {
        SpinTop_SubStep(g, h, live);
    }
}
