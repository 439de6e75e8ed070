// Particles from spawner definitions (host records handed over directly) and the shape pool:
// flags, element selectors, show delays, spreads, turns, lifetimes, drifts, colours, origins, the
// leader, and firings that run out of particles or shapes.
#include <array>
#include <set>

#include "battlefx_effects_testing.h"

namespace {

using FxTesting::EffectsTest;

class FxSpawnTest : public EffectsTest {
  protected:
    // One firing of a host definition at the fighter's anchor 0 (no shape).
    std::vector<EffectParticle*> Fire(SpawnerDef& def, uint8_t kind = 1, uint16_t context = 0, uint8_t fired = 0) {
        EffectSpawner s = HostSpawner(&def, kind, context);
        s.fired = fired;
        BattleFx_EmitAtAnchor(&s, 0, 0);
        return Live();
    }
    static float Near(float v) { return std::round(v * 1000.0f) / 1000.0f; }
};

TEST_F(FxSpawnTest, TheFlagWordsBitByBit) {
    struct Case {
        int word, bit;
        uint32_t flag;
    };
    const Case cases[] = {{1, 2, 0x100},    {1, 3, 0x200},     {1, 4, 0x1},       {1, 8, 0x400},
                          {1, 10, 0x40},    {1, 27, 0x8000},   {1, 28, 0x20000},  {1, 29, 0x10000},
                          {1, 31, 0x40000}, {2, 2, 0x80000},   {1, 5, 0},         {1, 9, 0},
                          {1, 11, 0},       {1, 22, 0}};
    for (const Case& c : cases) {
        SpawnerDef def{};
        (c.word == 1 ? def.flags1 : def.flags2) = 1u << c.bit;
        EffectSpawner s = HostSpawner(&def, 1, 261);
        gFxExtra300Seen = 1;
        EffectParticle* p = BattleObj_Alloc();
        BattleFx_InitParticleFlags(&s, p);
        EXPECT_EQ(p->flags, c.flag) << c.word << " bit " << c.bit;
        EXPECT_EQ(gFxExtra300Seen, c.word == 2 ? 0 : 1);
        EXPECT_EQ(p->spawnerDef, &def);
        EXPECT_EQ(p->kind, 1);
        EXPECT_EQ(p->modelPart, 261);
        EXPECT_EQ(p->model, &F(0).model);
        BattleObj_Free(p);
    }
    // Flag 0x10 follows bits 9 and 11 wherever an alpha list or the first or third colour is set.
    FxColour red{{255, 0, 0, 128}};
    FxColours colours{};
    colours.first = &red;
    FxLook look{};
    look.colours = &colours;
    for (auto [flags1, ten] : {std::pair{0u, true}, std::pair{1u << 9, false}, std::pair{(1u << 9) | (1u << 11), true}}) {
        SpawnerDef def{};
        def.flags1 = flags1;
        def.look = &look;
        EffectParticle* p = BattleObj_Alloc();
        BattleFx_ApplyColours(p, &def);
        EXPECT_EQ(p->flags, 0x4u | (ten ? 0x10u : 0u)) << flags1;
        BattleObj_Free(p);
    }
}

TEST_F(FxSpawnTest, SelectorsChooseTheElement) {
    SpawnerDef def{};
    def.count = 4;
    EffectSpawner s = HostSpawner(&def, 1);
    s.fired = 2;
    const std::pair<int, int> cases[] = {{0, 0}, {1, 0}, {2, 3 + 2 * 4}, {3, 3}, {4, 3}, {5, 11}, {6, 2}, {7, 0}, {15, 0}};
    for (auto [selector, n] : cases) EXPECT_EQ(BattleFx_SelectElement(&s, &def, selector, 3), n) << selector;

    // The appearance takes element n of each table: frames (element number, frame byte, base
    // scale), turns (n times element 0 for selectors 4 and 5), offsets turned and scaled, alphas.
    FxFour frames[4] = {{{1000, 0, 0, 7}}, {{2000, 0, 0, 8}}, {{500, 0, 0, 9}}, {{250, 0, 0, 0x10A}}};
    FxThree turns[3] = {{{0x100, 0x200, 0x300}}, {{1, 2, 3}}, {{4, 5, 6}}};
    FxThree offsets[3] = {{{0, 0, 0}}, {{0, 0, 0}}, {{10, 20, 30}}};
    int16_t alphas[3] = {0, 0, 0x1C8};
    FxAppearance app{};
    app.selectors = 0x3443;  // frames by i, turns stepped by i, offsets by i, alphas by i
    app.frames = frames;
    app.turns = turns;
    app.offsets = offsets;
    app.alphas = alphas;
    def.appearance = &app;
    F(0).model.rotation.y = 0;  // facing +z: offsets stay as they are
    EffectParticle* p = BattleObj_Alloc();
    p->model = &F(0).model;
    BattleFx_ApplyAppearance(p, &s, 2, 2.0f);
    EXPECT_EQ(p->frameElement, 2);
    EXPECT_EQ(p->frameByte, 9);
    EXPECT_FLOAT_EQ(p->baseScale, 0.5f);
    EXPECT_EQ(p->angles[0], 0x200);
    EXPECT_EQ(p->angles[2], 0x600);
    EXPECT_FLOAT_EQ(p->offset.x, 20.0f);
    EXPECT_FLOAT_EQ(p->offset.z, 60.0f);
    EXPECT_EQ(p->colors[3], 0xC8);
    EXPECT_EQ(p->flags, 0x10u);
}

TEST_F(FxSpawnTest, ShowDelaysAndSpreadsAgainstWorkedValues) {
    struct Delay {
        int16_t mode, value;
        int i;
        int delay;
    };
    const Delay delays[] = {{2, 3, 4, 2}, {2, 0, 4, 1}, {1, 5, 2, 11}, {0, 9, 3, 9}, {7, 9, 3, 9}};
    for (const Delay& d : delays) {
        FxPair pair{d.mode, d.value};
        FxMotion motion{};
        motion.showDelay = &pair;
        SpawnerDef def{};
        def.motion = &motion;
        EffectParticle* p = BattleObj_Alloc();
        BattleFx_ApplyMotion(p, &def, d.i, 1.0f);
        EXPECT_EQ(p->showDelay, d.delay) << d.mode << " " << d.value << " " << d.i;
        EXPECT_NE(p->flags & kObjHidden, 0u);
        BattleObj_Free(p);
    }
    // Mode 3 draws below the value.
    for (int k = 0; k < 20; k++) {
        FxPair pair{3, 6};
        FxMotion motion{};
        motion.showDelay = &pair;
        SpawnerDef def{};
        def.motion = &motion;
        EffectParticle* p = BattleObj_Alloc();
        BattleFx_ApplyMotion(p, &def, 0, 1.0f);
        EXPECT_LT(p->showDelay, 6);
        BattleObj_Free(p);
    }

    // Spreads of a fixed length (range 1 is 0), along the particle's angles, turned by the fighter
    // (facing +x: x' = z, z' = -x) and scaled by 2.
    struct Spread {
        int16_t mode;
        int16_t a1, a2, a3;
        Vec3f before;  // unturned
    };
    const Spread spreads[] = {
        {2, 0x4000, 0, 0x4000, {10, 0, 0}},
        {3, 0, 0x4000, 0, {10, 0, 0}},
        {2, 0, 0, 0, {0, 0, 10}},
        {5, 0, 0, 0, {0, 10, 0}},
        {5, 0x4000, 0, 0, {10, 0, 0}},
        {6, 0, 0, 0, {0, 0, 0}},
    };
    for (const Spread& c : spreads) {
        FxRandom random{c.mode, {0, 10, 0}};
        FxTurnSpread ts{};
        ts.spread = &random;
        FxMotion motion{};
        motion.turnSpread = &ts;
        SpawnerDef def{};
        def.motion = &motion;
        EffectParticle* p = BattleObj_Alloc();
        p->model = &F(0).model;
        p->angles[0] = c.a1, p->angles[1] = c.a2, p->angles[2] = c.a3;
        BattleFx_ApplyMotion(p, &def, 0, 2.0f);
        EXPECT_EQ(Near(p->offset.x), Near(2 * c.before.z)) << c.mode << " " << c.a1 << " " << c.a2;
        EXPECT_EQ(Near(p->offset.y), Near(2 * c.before.y)) << c.mode;
        EXPECT_EQ(Near(p->offset.z), Near(-2 * c.before.x)) << c.mode;
        BattleObj_Free(p);
    }
    // Modes 0 and 1 take each value as a signed 16-bit number: a range of 0xFFFF counts as 0x10000.
    FxRandom wide{0, {-1, 0, 0}};
    FxTurnSpread ts{};
    ts.spread = &wide;
    FxMotion motion{};
    motion.turnSpread = &ts;
    SpawnerDef def{};
    def.motion = &motion;
    bool negative = false;
    for (int k = 0; k < 64 && !negative; k++) {
        EffectParticle* p = BattleObj_Alloc();
        BattleFx_ApplyMotion(p, &def, 0, 1.0f);
        negative = p->offset.x < 0.0f;
        EXPECT_GE(p->offset.x, -32768.0f);
        EXPECT_LE(p->offset.x, 32767.0f);
        BattleObj_Free(p);
    }
    EXPECT_TRUE(negative);
}

TEST_F(FxSpawnTest, TurnModeFourIsSharedByOneFiringAndDrawnAgainForTheNext) {
    FxRandom turn{4, {0x1000, 0x1000, 0x1000}};
    FxTurnSpread ts{};
    ts.turn = &turn;
    FxMotion motion{};
    motion.turnSpread = &ts;
    SpawnerDef def{};
    def.count = 3;
    def.flags1 = 1u << 7;
    def.motion = &motion;
    auto firing = [&] {
        BattleObj_ClearAll(true);
        std::vector<std::array<int16_t, 3>> angles;
        for (EffectParticle* p : Fire(def)) {
            angles.push_back({p->angles[0], int16_t(p->angles[1] - F(0).model.rotation.y), p->angles[2]});
        }
        return angles;
    };
    const auto first = firing();
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[1], first[0]);
    EXPECT_EQ(first[2], first[0]);
    gGameFrameNumber += 7;
    EXPECT_NE(firing()[0], first[0]);
    // Mode 1 spreads each particle on its own, within -range .. range - 1.
    turn.mode = 1;
    for (const auto& a : firing()) {
        for (int16_t v : {a[0], a[2]}) EXPECT_TRUE(v >= -0x1000 && v < 0x1000) << v;
    }
}

TEST_F(FxSpawnTest, LifetimesSpeedsDriftsFadesAndColours) {
    // Ranges 0: the defaults 1000, 100 and 100.
    FxLifetime life{{0, 0}, 0, 5};
    FxLifetimeHolder holder{&life};
    FxLifetime second{{0, 0}, 0, 7};
    FxSpeedPair pair{};
    pair.second = &second;
    FxFade fade{{0, 0}, 0, 40, 0};
    FxTiming timing{&pair, &fade, 0};
    FxSeven axisX{{1, 0, 0, 10, 0, 0, 50}};  // mode 1: the first draw is reused
    FxSeven axisY{{0, 0, 0, -4, 0, 0, 50}};  // fresh for every particle
    FxDriftAxes axes{{&axisX, &axisY, nullptr}};
    FxDrift drift{};
    drift.timing = &timing;
    drift.axes = &axes;
    FxMotion motion{};
    motion.lifetime = &holder;
    motion.drift = &drift;
    SpawnerDef def{};
    def.count = 6;
    def.flags1 = 1u << 7;
    def.motion = &motion;
    auto particles = Fire(def);
    ASSERT_EQ(particles.size(), 6u);
    std::set<float> ys;
    for (EffectParticle* p : particles) {
        EXPECT_EQ(p->scaleFactor, 1000);
        EXPECT_EQ(p->speedFactor, 100);
        EXPECT_EQ(p->fade, 100);
        EXPECT_EQ(p->velocity.x, particles[0]->velocity.x);
        EXPECT_TRUE(p->velocity.x >= 10 - 50 && p->velocity.x < 10 + 50) << p->velocity.x;
        ys.insert(p->velocity.y);
    }
    EXPECT_GT(ys.size(), 1u);

    // With ranges: base + a spread draw.
    life.range = 10, second.range = 3, fade.range = 5;
    BattleObj_ClearAll(true);
    for (EffectParticle* p : Fire(def)) {
        EXPECT_TRUE(p->scaleFactor >= -5 && p->scaleFactor < 15) << p->scaleFactor;
        EXPECT_TRUE(p->speedFactor >= 4 && p->speedFactor < 10) << p->speedFactor;
        EXPECT_TRUE(p->fade >= 35 && p->fade < 45) << int(p->fade);
    }

    // Without a second lifetime the speed record sets the speed: mode 2 steps by i.
    FxSix speed{{2, 0, 150, 0, 0, 25}};
    pair.second = nullptr;
    pair.speed = &speed;
    BattleObj_ClearAll(true);
    particles = Fire(def);
    EXPECT_FLOAT_EQ(particles[0]->speed, 1.5f);
    EXPECT_FLOAT_EQ(particles[3]->speed, 2.25f);

    // Colours into the block: first 0-3 (flag 4), second 7-10 (0x28), third 3-6, and with bit 12
    // the third again at 10-13 (0x20).
    FxColour first{{1, 2, 3, 4}}, secondColour{{5, 6, 7, 8}}, third{{9, 10, 11, 12}};
    FxColours colours{};
    colours.first = &first;
    colours.second = &secondColour;
    FxColours2 colours2{&third, 0};
    FxLook look{};
    look.colours = &colours;
    look.colours2 = &colours2;
    SpawnerDef coloured{};
    coloured.flags1 = (1u << 9) | (1u << 12);
    coloured.look = &look;
    EffectParticle* p = BattleObj_Alloc();
    BattleFx_ApplyColours(p, &coloured);
    const uint8_t expected[14] = {1, 2, 3, 9, 10, 11, 12, 5, 6, 7, 9, 10, 11, 12};
    EXPECT_EQ(std::memcmp(p->colors, expected, 14), 0);
    EXPECT_EQ(p->flags, 0x4u | 0x28u | 0x20u);
}

TEST_F(FxSpawnTest, OriginRules) {
    BattleFxFighter& f = F(0);
    Attach(f, 100, Vec3f{1, 2, 3});
    Attach(f, 5, Vec3f{4, 5, 6});
    f.focusHeight = 60.0f, f.homeHeight = 10.0f;  // a rise of 50
    gFxSharedPoints[3] = Vec3f{7, 8, 9};
    gFxLastSharedOrigin = Vec3f{-1, -2, -3};
    FxPair linkShared{1, 3};
    FxMotion linked{};
    linked.link = &linkShared;
    const Vec3f focus{-150, 40, 0};
    struct Case {
        uint32_t flags1, flags2;
        uint8_t anchor;
        uint16_t sideFlags;
        bool link;
        Vec3f origin;
    };
    const Case cases[] = {
        {0, 0, 5, 0, false, {4, 5, 6}},
        {0, 0, 9, 0, false, focus},  // no such point
        {1u << 20, 0, 5, 0, false, focus},
        {1u << 21, 0, 5, 0, false, {1, 2, 3}},
        {(1u << 21) | (1u << 18), 0, 5, 0, false, {1, 0, 3}},
        {1u << 24, 0, 5, 0, false, {0, 0, 0}},
        {1u << 26, 0, 5, 0, false, {-150, 0, 0}},
        {0, 0, 5, 0, true, {7, 8, 9}},
        {0, 0x20, 5, 0, false, {-1, -2, -3}},
        {0, 0, 5, 4, false, {-150, 30, 0}},  // hidden: the fighter's place, at most 30 high
        {1u << 19, 0, 5, 4, false, {-150, 0, 0}},
        {0, 0x8, 5, 4, false, {4, 5, 6}},  // kept on a hidden side
    };
    for (const Case& c : cases) {
        SpawnerDef def{};
        def.flags1 = c.flags1;
        def.flags2 = c.flags2;
        if (c.link) def.motion = &linked;
        R().card[0].flags = c.sideFlags;
        EffectParticle* p = BattleObj_Alloc();
        p->kind = 1;
        p->spawnerDef = &def;
        p->model = &f.model;
        p->anchor = c.anchor;
        p->offset = Vec3f{5, 5, 5};
        BattleFx_SetParticleOrigin(p);
        EXPECT_EQ(p->origin.x, c.origin.x) << std::hex << c.flags1 << " " << c.flags2 << " " << c.sideFlags;
        EXPECT_EQ(p->origin.y, c.origin.y) << std::hex << c.flags1 << " " << c.flags2 << " " << c.sideFlags;
        EXPECT_EQ(p->origin.z, c.origin.z) << std::hex << c.flags1 << " " << c.flags2 << " " << c.sideFlags;
        EXPECT_EQ(p->offset.x, (c.flags2 & 0x20) != 0 ? 0.0f : 5.0f);
        BattleObj_Free(p);
    }
}

TEST_F(FxSpawnTest, FollowersTakeTheLeadersPositionAndFiringsRunOutGracefully) {
    FxLook look{};
    SpawnerDef leader{};
    leader.count = 1;
    leader.flags1 = (1u << 22) | (1u << 5);
    leader.look = &look;
    SpawnerDef follower{};
    follower.count = 2;
    follower.flags1 = 1u << 23;
    follower.look = &look;
    auto led = Fire(leader);
    ASSERT_EQ(led.size(), 1u);
    led[0]->position = Vec3f{11, 22, 33};
    EffectSpawner s = HostSpawner(&follower, 1);
    BattleFx_EmitAtAnchor(&s, 0, 0);
    auto all = Live();
    ASSERT_EQ(all.size(), 3u);
    for (size_t k = 1; k < 3; k++) {
        EXPECT_EQ(all[k]->offset.x, 11.0f);
        EXPECT_EQ(all[k]->offset.z, 33.0f);
        EXPECT_NE(all[k]->flags & kObjDrawn, 0u);
    }

    // Count 0 fires nothing but counts as fired.
    SpawnerDef none{};
    EffectSpawner zero = HostSpawner(&none, 1);
    zero.definition = &none;
    BattleObj_ClearAll(true);
    BattleFx_InitSpawners();
    EffectSpawner* live = BattleFx_AllocSpawner();
    *live = zero;
    BattleFx_StepSpawners();
    EXPECT_EQ(BattleObj_CountUsed(), 0);
    EXPECT_EQ(live->inUse, 0);

    // A pool that fills part way keeps what the firing made.
    for (int k = 0; k < kBattleObjCount - 2; k++) BattleObj_Alloc();
    SpawnerDef five{};
    five.count = 5;
    Fire(five);
    EXPECT_EQ(BattleObj_CountUsed(), kBattleObjCount);

    // A kind-0 firing with a shape model and a full shape pool gives its particles back.
    BattleObj_ClearAll(true);
    BattleFx_InitShapePool();
    for (int k = 0; k < kFxShapeCount; k++) ASSERT_NE(BattleFx_AllocShape(), nullptr);
    FxLook shaped{};
    shaped.shape = 12;
    SpawnerDef shapes{};
    shapes.count = 3;
    shapes.look = &shaped;
    Fire(shapes, 0);
    EXPECT_EQ(BattleObj_CountUsed(), 0);
}

TEST_F(FxSpawnTest, AContextOutsideTheAnchorTableGivesAnchorZeroAndScaleZero) {
    Attach(F(0), 0, Vec3f{1, 1, 1});
    Attach(F(0), 7, Vec3f{2, 2, 2});
    FxFour frames[1] = {{{1000, 0, 0, 0}}};
    FxAppearance app{};
    app.frames = frames;
    SpawnerDef def{};
    def.count = 1;
    def.flags1 = 1u << 3;
    def.flags2 = 0x1;
    def.appearance = &app;
    EffectSpawner s = HostSpawner(&def, 1, 310);
    BattleFx_FireFighterSpawner(&s);
    auto particles = Live();
    ASSERT_EQ(particles.size(), 1u);
    EXPECT_EQ(particles[0]->anchor, 0);
    EXPECT_EQ(particles[0]->scale, 0.0f);
    EXPECT_NE(particles[0]->flags & 0x200, 0u);
    // Without flag 2 bit 0 the firing goes to every attach point but 100 and 255.
    Attach(F(0), 100, Vec3f{});
    def.flags2 = 0;
    def.flags1 = 0;
    BattleObj_ClearAll(true);
    BattleFx_FireFighterSpawner(&s);
    std::vector<int> anchors;
    for (EffectParticle* p : Live()) anchors.push_back(p->anchor);
    EXPECT_EQ(anchors, (std::vector<int>{0, 7}));
}

TEST_F(FxSpawnTest, TheShapePoolHoldsThirtyTwoAndReusesTheLowestFreeSlot) {
    std::vector<HmsShape*> shapes;
    for (int k = 0; k < kFxShapeCount; k++) shapes.push_back(BattleFx_AllocShape());
    EXPECT_EQ(shapes[0], &gFxShapes[0]);
    EXPECT_EQ(shapes[31], &gFxShapes[31]);
    EXPECT_EQ(BattleFx_AllocShape(), nullptr);
    BattleFx_RemoveShape(shapes[20]);
    BattleFx_RemoveShape(shapes[4]);
    EXPECT_EQ(BattleFx_AllocShape(), shapes[4]);
    EXPECT_EQ(BattleFx_AllocShape(), shapes[20]);
    HmsShape stray{};
    BattleFx_RemoveShape(&stray);  // no slot: nothing changes
    EXPECT_EQ(BattleFx_AllocShape(), nullptr);

    // A particle's shape: ahead of the view with flag 1 bit 0, the registry's model, pass 3, the
    // animation backwards from its last frame, the particle's alpha; removal frees the slot.
    BattleFx_InitShapePool();
    static GraphNode graph{};
    gFxRegistry[40] = &graph;
    CameraNode view{};
    view.eye = Vec3f{0, 0, 0};
    view.target = Vec3f{0, 0, 10};
    BattleFx_UpdateViewFrame(&view);
    FxLook look{};
    look.shape = 40;
    look.distance = 90;
    SpawnerDef def{};
    def.count = 1;
    def.flags1 = 1;
    def.flags2 = 0x2;
    def.look = &look;
    auto particles = Fire(def, 0);
    ASSERT_EQ(particles.size(), 1u);
    EffectParticle* p = particles[0];
    ASSERT_NE(p->attached, nullptr);
    HmsShape* shape = reinterpret_cast<HmsShape*>(p->attached);
    EXPECT_EQ(shape, &gFxShapes[0]);
    EXPECT_EQ(BattleFx_GetShapeOwner(shape), p);
    EXPECT_EQ(p->anchor, 255);
    EXPECT_EQ(p->origin.z, 90.0f);
    EXPECT_EQ(shape->object.node.first_child, &graph);
    EXPECT_EQ(shape->object.node.layer, 3);
    EXPECT_EQ(shape->object.fade, p->colors[3]);
    BattleFx_RemoveParticleShape(p);
    EXPECT_EQ(shape->inUse, 0);
    EXPECT_EQ(shape->object.node.flags & kNodeActive, 0);
}

}  // namespace
