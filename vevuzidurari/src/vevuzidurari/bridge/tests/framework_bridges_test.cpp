/*
 * Runs the bridges against fakes and real components: first with nothing installed, where each
 * call must give its neutral answer, then with a component in place to show that calls and values
 * arrive. The installed instances are globals shared by the whole test program, so tests clear
 * them through Uninstall, directly or from the fixture's TearDown. The resource tests pack small
 * zip archives into a temporary directory and give them to a real manager, so a query travels from
 * path or hash to archive and cache.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fast/Fast3dWindow.h"
#include "fast/Interpreter.h"
#include "vev/bridge/controllerbridge.h"
#include "vev/bridge/crashhandlerbridge.h"
#include "vev/bridge/eventsystembridge.h"
#include "vev/bridge/gfxbridge.h"
#include "vev/bridge/resourcebridge.h"
#include "vev/bridge/windowbridge.h"
#include "vev/controller/controldeck/ControlDeck.h"
#include "vev/core/Context.h"
#include "vev/core/Events.h"
#include "vev/debug/CrashHandler.h"

#include "../../../vev/resource/tests/ManagerSupport.h"
#include "testing/StubWindow.h"

namespace {

// One object serves both the window and the graphics bridge. Its size, position and mode all
// differ from the neutral answers, so a call that was not forwarded cannot pass for one that was;
// the negative posX also shows that the sign survives.
class FakeWindow : public Testing::StubWindowOf<Fast::Fast3dWindow> {
  public:
    std::shared_ptr<Fast::Interpreter> interpreter;
    std::vector<std::pair<float, float>> prepared;

    FakeWindow() {
        width = 1280;
        height = 960;
        posX = -40;
        posY = 25;
        fullscreen = true;
    }
    // While interpreter is null the weak pointer is empty, and lock() on it gives null.
    std::weak_ptr<Fast::Interpreter> GetInterpreterWeak() override { return interpreter; }
    void GetPixelDepthPrepare(float x, float y) override { prepared.emplace_back(x, y); }
    // The formula depends on the argument order: (2, 7) gives 207, while swapped arguments would
    // give 702.
    uint16_t GetPixelDepth(float x, float y) override { return static_cast<uint16_t>(x * 100 + y); }
    int32_t GetTargetFps() override { return 60; }
};

// Counts only the writes that happen while no blocker is active, which makes the deck's blocking
// state visible to the test.
class FakeDeck : public Vev::ControlDeck {
  public:
    FakeDeck() : Vev::ControlDeck({}, nullptr, {}, nullptr, nullptr) {}
    int writes = 0;
    void WriteToPad(OSContPad*) override {
        if (!AllGameInputBlocked()) {
            writes++;
        }
    }
};

// Each bridge holds a share of its component, so without this a component would live on after the
// test that made it and answer calls in the next one.
void Uninstall() {
    WindowBridgeSetInstance(nullptr);
    GfxBridgeSetInstance(nullptr);
    EventSystemBridgeSetInstance(nullptr);
    ControllerBridgeSetInstance(nullptr);
    CrashHandlerBridgeSetInstance(nullptr);
    ResourceBridgeSetInstance(nullptr);
}

// The event's first data word arrives as this pointer, so the caller must pass the address of an
// int that is still alive.
void Listener(void* data) {
    (*static_cast<int*>(data))++;
}

// On entry *length is the amount of text already in the buffer. A callback appends after it and
// raises the length by what it wrote, here five characters without a closing zero.
void ReportCallback(char* buffer, size_t* length) {
    std::memcpy(buffer + *length, "extra", 5);
    *length += 5;
}

TEST(FrameworkBridges, EveryFamilyAnswersNeutrallyWithoutAComponent) {
    Uninstall();
    ResourceTest::LogCapture log;
    EXPECT_EQ(WindowGetWidth(), 0u);
    EXPECT_EQ(WindowGetHeight(), 0u);
    EXPECT_EQ(WindowGetAspectRatio(), 0.0f);
    EXPECT_FALSE(WindowIsRunning());
    EXPECT_EQ(WindowGetPosX(), 0);
    EXPECT_EQ(WindowGetPosY(), 0);
    EXPECT_FALSE(WindowIsFullscreen());

    GfxSetNativeDimensions(320, 240);
    GfxGetPixelDepthPrepare(1, 2);
    EXPECT_EQ(GfxGetPixelDepth(1, 2), 0);

    EXPECT_EQ(EventSystemRegisterEvent("e"), -1);
    // -2 is the first id that a real event system hands out, as a later test shows, so the refusal
    // here comes from the missing component and not from an odd id.
    EXPECT_EQ(EventSystemRegisterListener(-2, Listener, 0, 0, 0), UINT64_MAX);
    EventSystemUnregisterEvent(-2);
    EventSystemUnregisterListener(-2, 0);
    EventSystemCallEvent(-2, 0, 0, 0, 0);

    ControllerBlockGameInput(0x372A);
    ControllerUnblockGameInput(0x372A);
    EXPECT_EQ(ControllerGetControlDeck(), nullptr);
    CrashHandlerRegisterCallback(ReportCallback);

    // The hash needs no manager.
    EXPECT_EQ(ResourceGetCrcByName("s/a.glsl"), Vev::Crc64("s/a.glsl"));
    EXPECT_EQ(ResourceGetNameByCrc(1), nullptr);
    EXPECT_EQ(ResourceGetSizeByName("a"), 0u);
    EXPECT_EQ(ResourceGetSizeByCrc(1), 0u);
    EXPECT_FALSE(ResourceGetIsCustomByName("a"));
    EXPECT_FALSE(ResourceGetIsCustomByCrc(1));
    EXPECT_EQ(ResourceGetDataByName("a"), nullptr);
    EXPECT_EQ(ResourceGetDataByCrc(1), nullptr);
    EXPECT_EQ(ResourceLoadByName("a"), nullptr);
    EXPECT_EQ(ResourceLoadByCrc(1), nullptr);
    EXPECT_EQ(ResourceGetTexWidthByName("a"), 0xFFFF);
    EXPECT_EQ(ResourceGetTexWidthByCrc(1), 0xFFFF);
    EXPECT_EQ(ResourceGetTexHeightByName("a"), 0xFFFF);
    EXPECT_EQ(ResourceGetTexHeightByCrc(1), 0xFFFF);
    EXPECT_EQ(ResourceGetTexSizeByName("a"), UINT64_MAX);
    EXPECT_EQ(ResourceGetTexSizeByCrc(1), UINT64_MAX);
    // Six texture queries ran above, two each for width, height and size, and each one logs the
    // message once.
    EXPECT_EQ(log.Count("[error] Given texture path is a non-existent resource"), 6u);
    // Starts at 99 so that the 0 expected below must have been written by the call.
    size_t count = 99;
    ResourceGetGameVersions(nullptr, 0, &count);
    EXPECT_EQ(count, 0u);
    EXPECT_FALSE(ResourceHasGameVersion(1));
    ResourceLoadDirectoryAsync("*");
    ResourceLoadDirectory("*");
    ResourceDirtyDirectory("*");
    ResourceDirtyByName("a");
    ResourceDirtyByCrc(1);
    ResourceUnloadByName("a");
    ResourceUnloadByCrc(1);
    ResourceUnloadDirectory("*");
    EXPECT_FALSE(IsResourceManagerLoaded());
}

TEST(FrameworkBridges, WindowAndGraphicsForwardToTheWindow) {
    auto window = std::make_shared<FakeWindow>();
    WindowBridgeSetInstance(window);
    GfxBridgeSetInstance(window);
    EXPECT_EQ(WindowGetWidth(), 1280u);
    EXPECT_EQ(WindowGetHeight(), 960u);
    EXPECT_FLOAT_EQ(WindowGetAspectRatio(), 1280.0f / 960.0f);
    EXPECT_TRUE(WindowIsRunning());
    EXPECT_EQ(WindowGetPosX(), -40);
    EXPECT_EQ(WindowGetPosY(), 25);
    EXPECT_TRUE(WindowIsFullscreen());
    EXPECT_EQ(WindowBridgeGetInstance(), window);

    GfxSetNativeDimensions(320, 240);  // no interpreter yet: nothing
    window->interpreter = std::make_shared<Fast::Interpreter>();
    // These numbers differ from the dropped 320 by 240, so the checks below see only a call made
    // after the interpreter exists.
    GfxSetNativeDimensions(400, 224);
    EXPECT_EQ(window->interpreter->output.native_width, 400u);
    EXPECT_EQ(window->interpreter->output.native_height, 224u);
    GfxGetPixelDepthPrepare(3.5f, 4.0f);
    EXPECT_EQ(window->prepared, (std::vector<std::pair<float, float>>{{3.5f, 4.0f}}));
    EXPECT_EQ(GfxGetPixelDepth(2.0f, 7.0f), 207);
    Uninstall();
    // Only the local pointer is left, so both bridges have let go of the window.
    EXPECT_EQ(window.use_count(), 1);
}

TEST(FrameworkBridges, EventsControllerAndCrashHandlerForwardToTheirComponents) {
    auto events = std::make_shared<Vev::Events>();
    EventSystemBridgeSetInstance(events);
    const int32_t id = EventSystemRegisterEvent("Frame");
    // Ids run downward from -2, so neither of these can be confused with the -1 that the bridge
    // returns when it has no event system. A null name is accepted and still gets an id of its
    // own.
    EXPECT_EQ(id, -2);
    EXPECT_EQ(EventSystemRegisterEvent(nullptr), -3);
    int calls = 0;
    const uint64_t listener = EventSystemRegisterListener(id, Listener, 0, 0, 0);
    EXPECT_EQ(listener, 0u);
    // The address travels as an integer and comes back to Listener as its data pointer. After the
    // listener is removed, the same call must leave the counter at 1.
    EventSystemCallEvent(id, reinterpret_cast<uint64_t>(&calls), 0, 0, 0);
    EXPECT_EQ(calls, 1);
    EventSystemUnregisterListener(id, listener);
    EventSystemCallEvent(id, reinterpret_cast<uint64_t>(&calls), 0, 0, 0);
    EXPECT_EQ(calls, 1);
    EventSystemUnregisterEvent(id);
    // The event system's refusals pass through unchanged.
    EXPECT_ANY_THROW(EventSystemRegisterListener(-1, Listener, 0, 0, 0));

    auto deck = std::make_shared<FakeDeck>();
    ControllerBridgeSetInstance(deck);
    EXPECT_EQ(ControllerGetControlDeck(), deck);
    // Blocking with the same id twice counts once, so a single unblock frees it. The first write
    // is stopped by both ids and the second by 7 alone; unblocking 9, which never blocked, changes
    // nothing, and the third write gets through, which makes one.
    ControllerBlockGameInput(0x372A);
    ControllerBlockGameInput(0x372A);
    ControllerBlockGameInput(7);
    deck->WriteToPad(nullptr);
    ControllerUnblockGameInput(0x372A);
    deck->WriteToPad(nullptr);
    ControllerUnblockGameInput(7);
    ControllerUnblockGameInput(9);
    deck->WriteToPad(nullptr);
    EXPECT_EQ(deck->writes, 1);

    auto handler = std::make_shared<Vev::CrashHandler>();
    CrashHandlerBridgeSetInstance(handler);
    CrashHandlerRegisterCallback(ReportCallback);
    // Makes the handler run the registered callback. The text is exactly what the callback
    // appended, so the length it was given was 0.
    handler->PrintCommon();
    EXPECT_STREQ(handler->GetText(), "extra");
    Uninstall();
}

// A texture type as a resource type would declare it.
class TestTexture : public Vev::Resource<void>, public Vev::TextureRecord {
  public:
    // Deriving from TextureRecord next to the resource base is what lets the bridge's cast find
    // these values.
    TestTexture() : Vev::Resource<void>(nullptr) {
        Width = 64;
        Height = 32;
        ImageDataSize = 4096;
    }
    void* GetPointer() override { return nullptr; }
    // Differs from ImageDataSize, so the 4096 expected from the size query can only come from the
    // record.
    size_t GetPointerSize() override { return 0; }
};

// Builds a single zero byte followed by the version with its lowest byte first: 11 becomes 00 0B
// 00 00 00.
std::string VersionFile(uint32_t version) {
    std::string bytes(1, '\0');
    for (int i = 0; i < 4; i++) {
        bytes.push_back(static_cast<char>((version >> (8 * i)) & 0xFF));
    }
    return bytes;
}

class ResourceBridgeTest : public testing::Test {
  protected:
    void SetUp() override {
        const std::string shader =
            ResourceTest::WithHeader(static_cast<uint32_t>(Vev::ResourceType::Shader), "void main() {}", 0, true);
        // Each archive carries its own version, so the version list must gather all three, while
        // the two shaders exist only in the first.
        ResourceTest::MakeZip(mDir / "a.n2r", {{"version", VersionFile(11)}, {"s/a.glsl", shader}, {"s/b.glsl", shader}});
        ResourceTest::MakeZip(mDir / "b.n2r", {{"version", VersionFile(22)}});
        ResourceTest::MakeZip(mDir / "c.n2r", {{"version", VersionFile(33)}});
        mManager = ResourceTest::MakeManager({{mDir / "a.n2r", mDir / "b.n2r", mDir / "c.n2r"}});
        ResourceBridgeSetInstance(mManager);
    }
    void TearDown() override { Uninstall(); }

    // Declared before the manager so that it is destroyed after it, and the archive files are
    // still there while the manager shuts down.
    ResourceTest::TempDir mDir;
    std::shared_ptr<Vev::ResourceManager> mManager;
};

TEST_F(ResourceBridgeTest, QueriesLoadThroughTheManager) {
    ASSERT_TRUE(IsResourceManagerLoaded());
    const uint64_t hash = ResourceGetCrcByName("s/a.glsl");
    // The hash alone is enough to get the path back, because the archives know which paths they
    // contain.
    EXPECT_STREQ(ResourceGetNameByCrc(hash), "s/a.glsl");
    EXPECT_EQ(ResourceGetNameByCrc(12345), nullptr);
    EXPECT_GT(ResourceGetSizeByName("s/a.glsl"), 0u);
    EXPECT_EQ(ResourceGetSizeByCrc(hash), ResourceGetSizeByName("s/a.glsl"));
    EXPECT_TRUE(ResourceGetIsCustomByName("s/a.glsl"));
    EXPECT_TRUE(ResourceGetIsCustomByCrc(hash));
    EXPECT_NE(ResourceGetDataByName("s/a.glsl"), nullptr);
    EXPECT_NE(ResourceGetDataByCrc(hash), nullptr);
    EXPECT_EQ(ResourceGetSizeByName("missing"), 0u);
    EXPECT_FALSE(ResourceGetIsCustomByName("missing"));
    EXPECT_EQ(ResourceGetDataByName("missing"), nullptr);
}

TEST_F(ResourceBridgeTest, TextureQueriesReadTheTextureRecordOrReportAMissingTexture) {
    ResourceTest::LogCapture log;
    EXPECT_EQ(ResourceGetTexWidthByName("not/there.png"), 65535);
    EXPECT_EQ(ResourceGetTexSizeByName("not/there.png"), UINT64_MAX);
    // A resource of another type has no texture record either.
    EXPECT_EQ(ResourceGetTexHeightByName("s/a.glsl"), 65535);
    // Two queries for a missing path and one for a shader: both kinds of failure log the same
    // message.
    EXPECT_EQ(log.Count("[error] Given texture path is a non-existent resource"), 3u);

    // No archive has this path, so the following queries can be answered only from the cache.
    mManager->CacheResource("t/tex.png", std::make_shared<TestTexture>());
    EXPECT_EQ(ResourceGetTexWidthByName("t/tex.png"), 64);
    EXPECT_EQ(ResourceGetTexHeightByName("t/tex.png"), 32);
    EXPECT_EQ(ResourceGetTexSizeByName("t/tex.png"), 4096u);
    EXPECT_EQ(log.Count("[error]"), 3u);
}

TEST_F(ResourceBridgeTest, GameVersionsFillWhatFitsAndCountAll) {
    uint32_t buffer[3] = {0, 0, 0};
    size_t count = 0;
    // Room for 4 bytes takes one version, so the second slot keeps its 0 although the count says
    // 3.
    ResourceGetGameVersions(buffer, 4, &count);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(buffer[0], 11u);
    EXPECT_EQ(buffer[1], 0u);
    ResourceGetGameVersions(buffer, sizeof(buffer), &count);
    // With room for all, the last slot holds the version of the third archive, so versions come in
    // the order the archives were given.
    EXPECT_EQ(buffer[2], 33u);
    EXPECT_TRUE(ResourceHasGameVersion(22));
    EXPECT_FALSE(ResourceHasGameVersion(44));
}

TEST_F(ResourceBridgeTest, DirtyAndUnloadChangeTheCache) {
    // Dirtying a path never loaded loads it and leaves it marked.
    ASSERT_EQ(mManager->GetCachedResource("s/a.glsl"), nullptr);
    ResourceDirtyByName("s/a.glsl");
    const Vev::ResourceCacheEntry entry = mManager->LookUpCache("s/a.glsl");
    // The entry is a variant, so get_if gives null when it holds something else, and the pointer
    // it holds may be null as well; hence the two checks. held points into entry, which has to
    // stay in scope.
    const auto* held = std::get_if<std::shared_ptr<Vev::IResource>>(&entry);
    ASSERT_TRUE(held != nullptr && *held != nullptr);
    EXPECT_TRUE((*held)->IsDirty());

    ResourceLoadDirectory("s/*");
    ASSERT_NE(mManager->GetCachedResource("s/b.glsl"), nullptr);
    ResourceUnloadByCrc(987654321);  // no archive path has it
    EXPECT_NE(mManager->GetCachedResource("s/b.glsl"), nullptr);
    ResourceUnloadByCrc(ResourceGetCrcByName("s/b.glsl"));
    EXPECT_EQ(mManager->GetCachedResource("s/b.glsl"), nullptr);

    // Unloaded just above, so this has to load it afresh. The pointer is taken before the dirty
    // call, and seeing the flag through it shows that the call marked this same cached object and
    // not a second copy.
    auto byHash = ResourceLoadByCrc(ResourceGetCrcByName("s/b.glsl"));
    ASSERT_NE(byHash, nullptr);
    ResourceDirtyByCrc(ResourceGetCrcByName("s/b.glsl"));
    EXPECT_TRUE(byHash->IsDirty());
    // The pattern covers both shaders, so the entry that was dirtied at the start has to go too.
    ResourceUnloadDirectory("s/*");
    EXPECT_EQ(mManager->GetCachedResource("s/a.glsl"), nullptr);
}

}  // namespace
