// Particle emitters: billboard particles (flames, sparks, smoke, bubbles) that a model's emitter
// nodes spawn at a point of its skeleton, chosen by the drawn object's model number. Their state
// is the block of 10 particles that the model's effect table names; the first emitter node of a
// frame draws and advances them all, and nothing moves while the scene clock stands still.
#include <cmath>
#include <cstring>

#include "fragments/model_library/library_internal.h"
#include "fragments/model_library/model_library.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/vector_ops.h"
#include "libultra/gu.h"
#include "models/objects.h"
#include "models/scene_draw.h"
#include "host/address/address.h"

ModelParticle* gModelLibParticleBlock;
int32_t gModelLibEmitterCount;
int32_t gModelLibParticlesDrawn;

namespace {

// Set by ModelLib_CbParticlesReset and ModelLib_CbParticles and read by Advanced(), so spawning
// and drawing depend on whichever of those two ran last.
uint8_t* g_effect_table;

constexpr int32_t kFirstEmitterBytes = 2560;
constexpr int32_t kLaterEmitterBytes = 256;
constexpr int32_t kSpawnRows = 18;

// Tells whether the scene clock moved, from the halfword at offset 6 of the effect table. Only
// zero or non-zero matters, so its bytes need no swapping. Without a table the answer is false and
// particles stand still.
bool Advanced() {
    uint16_t flag = 0;
    if (g_effect_table != nullptr) {
        std::memcpy(&flag, g_effect_table + 6, 2);
    }
    return flag != 0;
}

// Finds the particle block through the big-endian address at offset 8 of the table. Null is
// returned for address 0, for one that Seg_ToPointer hands back unchanged, and for a pointer not
// aligned to 4 bytes, which ModelParticle's floats need.
ModelParticle* BlockOf(uint8_t* table) {
    if (table == nullptr) {
        return nullptr;
    }
    uint32_t address;
    std::memcpy(&address, table + 8, 4);
    address = __builtin_bswap32(address);
    auto* p = address != 0 ? reinterpret_cast<ModelParticle*>(Seg_ToPointer(address)) : nullptr;
    if (p == nullptr || reinterpret_cast<uintptr_t>(p) == address || (reinterpret_cast<uintptr_t>(p) & 3) != 0) {
        return nullptr;
    }
    return p;
}

// The remainder takes the sign of the cast value, so a draw with the top bit set gives a negative
// result: n = 20 spans -19 to 19. n must not be 0.
int32_t Rand(int32_t n) {
    return int32_t(guRandom()) % n;
}

// Translation row of the matrix `up` levels below the top of the stack; level 0 stands in when the
// stack is not that deep.
Vec3f LevelOrigin(int32_t up) {
    const int32_t i = gMatrixStack.index - up;
    const float* t = gMatrixStack.levels[i < 0 ? 0 : i][3];
    return {t[0], t[1], t[2]};
}

// Wraps any index into the 12 entries, negative ones too: 12 gives entry 0 and -1 gives entry 11.
float ScaleTable(int32_t i) {
    return ModelLibParticleScales[((i % 12) + 12) % 12];
}

}  // namespace

void ModelLib_ParticleReset(ModelParticle* p) {
    p->active = 0;
    p->age = 0;
    p->position = {ModelLibParticleDefaults[0], ModelLibParticleDefaults[1], ModelLibParticleDefaults[2]};
    p->velocity = {ModelLibParticleDefaults[3], ModelLibParticleDefaults[4], ModelLibParticleDefaults[5]};
    p->scale = {ModelLibParticleDefaults[6], ModelLibParticleDefaults[7], ModelLibParticleDefaults[8]};
}

void ModelLib_CbParticlesReset(ModelObject* object) {
    g_effect_table = static_cast<uint8_t*>(Obj3D_GetEffectTable(object));
    gModelLibParticleBlock = BlockOf(g_effect_table);
    if (gModelLibParticleBlock == nullptr) {
        return;
    }
    for (int32_t i = 0; i < kModelParticles; i++) {
        ModelLib_ParticleReset(&gModelLibParticleBlock[i]);
    }
}

// Has to run before a frame's first emitter node: a count of 0 is what makes ModelLib_CbParticles
// draw the block.
void ModelLib_ParticlesBeginFrame() {
    gModelLibEmitterCount = 0;
    gModelLibParticlesDrawn = 0;
}

// Starts one particle in the first free slot, at the current matrix's origin plus a random offset
// for some models. If no slot is free, nothing is spawned.
void ModelLib_ParticleSpawn(ModelParticle* block) {
    const ModelObject* o = ModelLibrary::Object();
    if (o == nullptr || block == nullptr) {
        return;
    }
    Vec3f p = LevelOrigin(0);
    // The parent level's origin; the line from it to the spawn point gives the direction of
    // flight.
    const Vec3f q = LevelOrigin(1);
    const Vec3f k = o->scale;
    const int32_t model = o->model;
    float s = 0;
    // Models that leave speed at 0 (92, 134, 144) get a zero velocity; any motion they have comes
    // from ModelLib_ParticleDraw.
    float speed = 0;
    Vec3f scale = {0, 0, 0};
    bool uniform = true;
    int32_t limit = kModelParticles;
    auto offset = [&](int32_t nx, int32_t bx, int32_t ny, int32_t by, int32_t nz, int32_t bz) {
        p.x += float(Rand(nx) - bx) * k.x;
        p.y += float(Rand(ny) - by) * k.y;
        p.z += float(Rand(nz) - bz) * k.z;
    };
    switch (model) {
        case 77:
            offset(20, 10, 20, 10, 20, 10);
            s = 0.002f;
            speed = 0.5f;
            break;
        case 78:
            offset(20, 10, 10, 5, 20, 10);
            s = 0.002f;
            speed = 0.5f;
            break;
        case 92:
            // Only the first three slots are searched, so this model has at most three particles
            // alive through spawning.
            limit = 3;
            s = 20.0f;
            break;
        case 109:
        case 110:
            s = 1.0f;
            speed = 0.5f;
            break;
        case 134:
            offset(60, 30, 40, 10, 60, 30);
            s = ScaleTable(0);
            break;
        case 144:
            offset(20, 10, 20, 10, 20, 10);
            s = ScaleTable(0);
            break;
        case 146:
            offset(10, 5, 10, 5, 10, 5);
            s = 0.1f;
            speed = 1.0f;
            break;
        // ModelLib_ParticlesMaybeSpawn does not spawn for these models, so only a direct call gets
        // here.
        default:
            uniform = false;
            scale = {ModelLibDefaultScale[0], ModelLibDefaultScale[1], ModelLibDefaultScale[2]};
            break;
    }
    // The search comes after the random offsets, so the generator advances even when the block is
    // full.
    ModelParticle* free_particle = nullptr;
    for (int32_t i = 0; i < limit; i++) {
        if (block[i].active == 0) {
            free_particle = &block[i];
            break;
        }
    }
    if (free_particle == nullptr) {
        return;
    }
    const Vec3f d = {p.x - q.x, p.y - q.y, p.z - q.z};
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // Scales the direction to the wanted speed: d = (3, 0, 4) has length 5, so speed 0.5 gives f =
    // 0.1 and velocity (0.3, 0, 0.4). The zero test avoids a division by 0; d is then zero and so
    // is the velocity.
    const float f = length != 0 ? speed / length : speed;
    free_particle->velocity = {d.x * f, d.y * f, d.z * f};
    free_particle->position = p;
    free_particle->scale = uniform ? Vec3f{s, s, s} : scale;
    free_particle->age = 0;
    free_particle->active = 1;
}

// Decides for one emitter node whether to spawn now: by chance, at each call, or at set animation
// frames. Nothing spawns while the clock stands still.
void ModelLib_ParticlesMaybeSpawn(ModelParticle* block) {
    const ModelObject* o = ModelLibrary::Object();
    if (o == nullptr || !Advanced()) {
        return;
    }
    switch (o->model) {
        case 77:
        case 78:
        case 134:
            if (int32_t(guRandom()) % 7 == 0) {
                ModelLib_ParticleSpawn(block);
            }
            break;
        case 92:
            ModelLib_ParticleSpawn(block);
            break;
        case 109:
        case 110: {
            // The count of emitter nodes already handled this frame picks the row, so the nodes'
            // drawing order matters. Nodes past the 18th share the last row.
            const int32_t n = gModelLibEmitterCount < kSpawnRows - 1 ? gModelLibEmitterCount : kSpawnRows - 1;
            const int16_t* row = &ModelLibSpawnFrames[n * 6];
            const int32_t f = ModelLibrary::AnimFrame(o);
            const int32_t id = o->anim.id;
            auto at = [&](int32_t i) {
                if (f == row[i]) {
                    ModelLib_ParticleSpawn(block);
                }
            };
            // Each row holds six frames: column 5 is for animation 2, columns 2 to 4 for animation
            // 3, column 1 for animation 4 and column 0 for the others.
            if (id == 2) {
                at(5);
            } else if (id == 3) {
                at(2);
                at(3);
                at(4);
            } else if (id == 4) {
                at(1);
            } else {
                at(0);
            }
            break;
        }
        case 144:
            if (int32_t(guRandom()) % 30 == 0) {
                ModelLib_ParticleSpawn(block);
            }
            break;
        case 146:
            if (int32_t(guRandom()) % 60 == 0) {
                ModelLib_ParticleSpawn(block);
            }
            break;
        default:
            break;
    }
}

// Appends one particle's commands, then advances its state if the clock moved. The commands use
// the state from before the step, so a new particle is first drawn at age 0.
Gfx* ModelLib_ParticleDraw(Gfx* out, Gfx* end, ModelParticle* particle, const uint32_t* parameters) {
    const ModelObject* o = ModelLibrary::Object();
    const CameraNode* camera = gSceneCurrentCamera;
    // The matrix command stores this pointer, so the memory has to last until the display list is
    // run; a local matrix would not do.
    auto* fixed = static_cast<uint32_t*>(Gfx_AllocListTail(64));
    if (o == nullptr || camera == nullptr || fixed == nullptr) {
        return out;
    }
    ListWriter w(out, end);
    const int32_t model = o->model;
    const int32_t a = particle->age;
    MtxF r;
    Mtx_RemoveScale(r, const_cast<float(*)[4]>(camera->view));
    const Vec3f s = {o->scale.x * particle->scale.x * 0.1f, o->scale.y * particle->scale.y * 0.1f,
                     o->scale.z * particle->scale.z * 0.1f};
    // Model 92's particles ignore their stored position and sit at the current matrix's origin,
    // which is the first emitter node's, since that node draws the whole block.
    const Vec3f t = model == 92 ? LevelOrigin(0) : particle->position;
    MtxF m;
    for (int32_t i = 0; i < 3; i++) {
        m[i][0] = r[i][0] * s.x;
        m[i][1] = r[i][1] * s.y;
        m[i][2] = r[i][2] * s.z;
        m[i][3] = 0;
    }
    m[3][0] = t.x;
    m[3][1] = t.y;
    m[3][2] = t.z;
    m[3][3] = 1;
    Mtx_ToFixed(fixed, m);
    w.Put(0xDA380002u, reinterpret_cast<uint64_t>(fixed));
    ModelLibrary::CallList(w, parameters[0]);
    // Each texture lasts two ages: 0 and 1 use word 2 of the parameters, 14 and 15 use word 9. The
    // cap keeps higher ages, which a restored block can hold up to 127, inside the ten words.
    const int32_t slot = a / 2 < 8 ? a / 2 : 7;
    const uint64_t texture = parameters[2 + slot];
    auto intensity4 = [&]() { ModelLibrary::LoadBlock4(w, texture, 4, 32, 32, 2, 2, 0, 0, 0, 0); };
    switch (model) {
        case 77:
        case 78:
        case 146:
            intensity4();
            // Alpha falls by 3 per age, from 250 at age 0 to 205 at age 15.
            w.Put(0xFA000000u, 0xFFFF0000u | uint32_t((250 - 3 * a) & 0xFF));
            break;
        case 92: {
            intensity4();
            const uint8_t* c = &ModelLibParticleColors[(ModelLibrary::DescriptorFlags(o) & 0x80) != 0 ? 6 : 0];
            int32_t alpha = o->fade;
            // Ages go up by 2 here. With a fade of 255, alpha is 255 up to age 10, then 175 at 12
            // and 95 at 14.
            if (a > 9) {
                alpha = alpha * (40 * a - 655) / -255;
            }
            w.Put(0xFB000000u, uint32_t(c[0]) << 24 | uint32_t(c[1]) << 16 | uint32_t(c[2]) << 8 | 0xFF);
            w.Put(0xFA000000u, uint32_t(c[3]) << 24 | uint32_t(c[4]) << 16 | uint32_t(c[5]) << 8 | uint32_t(alpha & 0xFF));
            break;
        }
        case 134:
        case 144: {
            ModelLibrary::LoadBlock(w, texture, 3, 2, 32, 32, 2, 2, 0, 0, 0, 0);
            // Alpha climbs from 180 to 240 over ages 0 to 3. After that, adding 246 modulo 256
            // acts as subtracting 10: age 4 gives 1018 & 0xFF = 250, and age 11 gives 180.
            const int32_t alpha = a <= 3 ? 180 + 20 * a : (34 + 246 * a) & 0xFF;
            w.Put(0xFA000000u, 0xFFFFFF00u | uint32_t(alpha & 0xFF));
            break;
        }
        default:
            intensity4();
            // Adding 243 modulo 256 subtracts 13 per age: 200 at age 0, 5 at age 15.
            w.Put(0xFA000000u, 0x0A000000u | uint32_t((200 + 243 * a) & 0xFF));
            break;
    }
    ModelLibrary::CallList(w, parameters[1]);
    // Undoes this particle's matrix push, so the next one starts from the same stack.
    w.Put(0xD8380002u, 64);
    if (Advanced()) {
        ModelParticle& p = *particle;
        auto grow = [&p](float by) {
            p.scale = {p.scale.x + by, p.scale.y + by, p.scale.z + by};
        };
        auto table = [&p]() {
            const float v = ScaleTable(p.age);
            p.scale = {v, v, v};
        };
        const Vec3f k = o->scale;
        switch (model) {
            case 77:
            case 78:
            case 146:
                p.position.y += (model == 77 ? 0.75f : model == 78 ? 1.0f : 1.5f) * k.y;
                p.age++;
                grow(0.005f);
                // Clearing active frees the slot for a later spawn. A particle spawned at age 0 is
                // drawn at ages 0 to 15.
                p.active = p.age >= 16 ? 0 : p.active;
                break;
            case 109:
            case 110:
                p.position.y += 0.5f * k.y;
                p.age++;
                grow(0.1f);
                p.active = p.age >= 16 ? 0 : p.active;
                break;
            case 92:
                p.age += 2;
                p.active = p.age > 15 ? 0 : p.active;
                break;
            case 134:
                p.age++;
                table();
                // Ends after age 11, the last entry of the scale table, or once below height 0.
                // The height is tested before this frame's velocity is added.
                p.active = p.age > 11 || p.position.y < 0 ? 0 : p.active;
                break;
            case 144:
                p.position.y -= 0.5f * k.y;
                p.age++;
                table();
                p.active = p.age > 11 || p.position.y < 0 ? 0 : p.active;
                break;
            default:
                p.age++;
                p.active = p.age > 15 ? 0 : p.active;
                break;
        }
        p.position = {p.position.x + p.velocity.x, p.position.y + p.velocity.y, p.position.z + p.velocity.z};
        // The drag makes flight die out: a speed of 0.5 carries a particle about 4.1 units in 16
        // steps.
        p.velocity = {p.velocity.x * 0.9f, p.velocity.y * 0.9f, p.velocity.z * 0.9f};
        gModelLibParticlesDrawn++;
    }
    return w.at;
}

Gfx* ModelLib_ParticlesDrawAll(Gfx* out, Gfx* end, ModelParticle* block, const uint32_t* parameters) {
    for (int32_t i = 0; i < kModelParticles; i++) {
        if (block[i].active != 0) {
            out = ModelLib_ParticleDraw(out, end, &block[i], parameters);
        }
    }
    return out;
}

// Each emitter node may spawn, but only the first of a frame draws, so the shared block is drawn
// and advanced once however many emitters the model has.
int32_t ModelLib_CbParticles(int32_t event, GraphNode* node) {
    if (event != 2) {
        return 0;
    }
    uint32_t parameters[10];
    modellib_read_10_words(parameters, node->callback_value);
    reinterpret_cast<ListNode*>(node)->list = 0;  // nothing to draw without a block
    g_effect_table = static_cast<uint8_t*>(Obj3D_GetEffectTable(ModelLibrary::Object()));
    if (g_effect_table == nullptr) {
        return 0;
    }
    gModelLibParticleBlock = BlockOf(g_effect_table);
    if (gModelLibParticleBlock == nullptr) {
        return 0;
    }
    const bool first = gModelLibEmitterCount == 0;
    ListWriter w = ModelLibrary::NodeList(node, first ? kFirstEmitterBytes : kLaterEmitterBytes);
    // Spawning precedes drawing, so the first node's new particle shows at once, while one from a
    // later node waits for the next frame.
    ModelLib_ParticlesMaybeSpawn(gModelLibParticleBlock);
    if (first) {
        w.at = ModelLib_ParticlesDrawAll(w.at, w.end, gModelLibParticleBlock, parameters);
    }
    w.End();
    // Raised after the spawn, which uses the count as this node's zero-based row.
    gModelLibEmitterCount++;
    return 0;
}

// Packs the current block into 70 bytes, 7 per particle: a byte with the active bit and a 7-bit
// age, then x, y, z as big-endian 16-bit tenths. x = 12.34 becomes 123, bytes 00 7B. Free slots
// stay zero; velocity and scale are not stored.
void ModelLib_ParticlesSave(uint8_t* out) {
    std::memset(out, 0, kModelParticlesSaved);
    if (gModelLibParticleBlock == nullptr) {
        return;
    }
    auto clamp16 = [](float v) {
        const float t = std::trunc(v);
        return int16_t(t < -32768.0f ? -32768 : t > 32767.0f ? 32767 : int32_t(t));
    };
    for (int32_t i = 0; i < kModelParticles; i++) {
        const ModelParticle& p = gModelLibParticleBlock[i];
        uint8_t* e = out + 7 * i;
        if (p.active == 0) {
            continue;
        }
        const int16_t v[3] = {clamp16(p.position.x * 10), clamp16(p.position.y * 10), int16_t(int32_t(p.position.z * 10))};
        e[0] = uint8_t((p.age & 0x7F) | 0x80);
        for (int32_t c = 0; c < 3; c++) {
            e[1 + 2 * c] = uint8_t(uint16_t(v[c]) >> 8);
            e[2 + 2 * c] = uint8_t(v[c]);
        }
    }
}

// Restores the object's own block, which need not be the current one, and leaves the shared
// pointers alone.
void ModelLib_ParticlesLoad(ModelObject* object, const uint8_t* saved) {
    ModelParticle* block = BlockOf(static_cast<uint8_t*>(Obj3D_GetEffectTable(object)));
    if (block == nullptr || saved == nullptr) {
        return;
    }
    const int32_t model = object->model;
    for (int32_t i = 0; i < kModelParticles; i++) {
        const uint8_t* e = saved + 7 * i;
        ModelParticle& p = block[i];
        p.active = (e[0] & 0x80) != 0 ? 1 : 0;
        p.age = int16_t(e[0] & 0x7F);
        float c[3];
        for (int32_t k = 0; k < 3; k++) {
            // Joining the bytes as unsigned and then casting to int16_t brings the sign back: FF
            // 85 is -123, so -12.3.
            c[k] = p.active != 0 ? float(int16_t(uint16_t(e[1 + 2 * k] << 8 | e[2 + 2 * k]))) / 10.0f : 0.0f;
        }
        p.position = {c[0], c[1], c[2]};
        // Scale is rebuilt from age, so these numbers must match the start sizes in
        // ModelLib_ParticleSpawn and the growth in ModelLib_ParticleDraw. Model 77 at age 4 gets
        // 0.002 + 4 * 0.005 = 0.022.
        float s = 1.0f;
        if (model == 77 || model == 78) {
            s = float(p.age) * 0.005f + 0.002f;
        } else if (model == 92) {
            s = 20.0f;
        } else if (model == 109 || model == 110) {
            s = float(p.age) * 0.1f + 1.0f;
        } else if (model == 134 || model == 144) {
            s = ScaleTable(p.age);
        } else if (model == 146) {
            s = float(p.age) * 0.005f + 0.1f;
        }
        p.scale = {s, s, s};
    }
}
