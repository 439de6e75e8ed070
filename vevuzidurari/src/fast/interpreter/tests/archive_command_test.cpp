// The system's own commands that take their data from archive resources, by path and by path
// hash: display lists, vertices, matrices, a viewport and a texture image, loaded from a folder
// archive the test writes (its files carry the binary header and the font type, whose data is the
// file's bytes).

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "InterpreterFixture.h"
#include "fast/Texture.h"
#include "vev/core/Context.h"
#include "vev/resource/ResourceLoader.h"
#include "vev/resource/ResourceManager.h"
#include "vev/resource/factory/FontFactory.h"

using namespace Fast;
using Testing::GfxList;

namespace {

// The resource type of the files: the font type, whose data is the file's bytes after its header,
// as the commands take lists, vertices and matrices.
constexpr uint32_t kBytesType = static_cast<uint32_t>(Vev::ResourceType::Font);

// List words hold plain integers, so a pointer goes in as its 64-bit value and the list keeps
// nothing alive. Whatever it points at, a path string's characters included, must outlive every
// Run of that list.
uint64_t P(const void* p) {
    return reinterpret_cast<uint64_t>(p);
}

// Each test gets its own folder archive and a resource manager set on the interpreter. The data
// written to the files also stays in members, so a test can feed the same bytes to the plain
// commands and compare results.
class ArchiveCommands : public InterpreterTest {
  protected:
    std::filesystem::path folder;
    std::shared_ptr<Vev::ResourceManager> resources;
    std::vector<Testing::ConsoleVertex> vertices;
    Testing::ConsoleMatrix matrix{};
    const int16_t viewport[8] = {400, 300, 511, 0, 420, 310, 511, 0};

    // The base SetUp must come first, since it creates the interpreter that the last line hands
    // the manager to. The files are written before the manager opens the folder.
    void SetUp() override {
        InterpreterTest::SetUp();
        // The process id keeps test processes that run at the same time out of each other's
        // folder. A folder left behind under a reused id is removed before anything is written.
        folder = std::filesystem::temp_directory_path() / ("norvane-archive-commands-" + std::to_string(getpid()));
        std::filesystem::remove_all(folder);
        // A list that turns grayscale on and returns.
        GfxList gray;
        gray.Op(G_SETGRAYSCALE, 0, 1).End();
        // The commands are written in their in-memory layout, so the body of the file can be run
        // as a list without conversion. The end command is part of it; without that a run would go
        // past the body.
        Write("lists/gray", gray.cmds.data(), gray.cmds.size() * sizeof(Gfx));
        for (int i = 0; i < 8; i++) {
            const auto k = static_cast<int16_t>(i * 10);
            // Values differ from vertex to vertex, so a load from the wrong offset shows up. For i
            // = 4 the entry is 40, 41, -40, 0, 1280, 640 with colour 120, 40, 50, 255; the largest
            // value, 70 * 32 = 2240, still fits 16 bits.
            vertices.push_back({k, static_cast<int16_t>(k + 1), static_cast<int16_t>(-k), 0,
                                static_cast<int16_t>(k * 32), static_cast<int16_t>(k * 16),
                                {static_cast<uint8_t>(i * 30), 40, 50, 255}});
        }
        Write("geometry/vertices", vertices.data(), vertices.size() * sizeof(Testing::ConsoleVertex));
        // Different scales (2, 3, 1) and a different number in each translation column (5, 6, 7)
        // make a swapped or transposed element visible.
        const float m[4][4] = {{2, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 1, 0}, {5, 6, 7, 1}};
        matrix = Testing::ConsoleMatrix::FromFloats(m);
        Write("geometry/matrix", &matrix, sizeof matrix);
        Write("geometry/viewport", viewport, sizeof viewport);
        // The three bytes are never read as a texture. The file makes the path known to the
        // archive, and the texture test caches its own object under that path.
        Write("textures/known", "any", 3);

        resources = std::make_shared<Vev::ResourceManager>(nullptr);
        resources->Init(nlohmann::json{{"archivePaths", std::vector<std::string>{folder.string()}}});
        // The factory is registered for the type that Write puts in each header, with version 0 to
        // go with a header that is zero everywhere else.
        resources->GetResourceLoader()->RegisterResourceFactory(std::make_shared<Vev::ResourceFactoryBinaryFontV0>(),
                                                               static_cast<int32_t>(Vev::ResourceFormat::Binary),
                                                               "Font", kBytesType, 0);
        interp->SetResourceManager(resources);
    }
    // Teardown goes backwards: the interpreter lets go of the manager, the fixture drops its own
    // reference, and only then is the folder deleted. The error_code overload keeps a failed
    // removal from throwing, so the base TearDown still runs and resets the global state.
    void TearDown() override {
        interp->SetResourceManager(nullptr);
        resources.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        InterpreterTest::TearDown();
    }
    // An archive file: the 64-byte binary header (little-endian, the bytes type) and the body.
    void Write(const std::string& path, const void* body, size_t size) {
        // Paths such as "lists/gray" have a folder part, and an output stream does not create
        // directories.
        std::filesystem::create_directories((folder / path).parent_path());
        std::vector<uint8_t> bytes(64, 0);
        // The type number sits at byte 4 and the body starts at byte 64, so the three-byte texture
        // file is 67 bytes long.
        std::memcpy(bytes.data() + 4, &kBytesType, 4);
        bytes.insert(bytes.end(), static_cast<const uint8_t*>(body), static_cast<const uint8_t*>(body) + size);
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete when Write returns.
        std::ofstream(folder / path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                            static_cast<std::streamsize>(bytes.size()));
    }
    // Appends the operand pair that follows a hash command: the upper 32 bits of the path's hash
    // in the first word, the lower 32 in the second. A hash of 0x0123456789ABCDEF becomes
    // 0x01234567 and 0x89ABCDEF. It returns the list, so calls can be chained.
    static GfxList& Hash(GfxList& l, const char* path) {
        const uint64_t h = Vev::Crc64(path);
        return l.Raw(h >> 32, h & 0xFFFFFFFFu);
    }
    // Returns a copy, so the result survives the clearing and reloading of the slots that follow.
    std::vector<LoadedVertex> Slots(int first, int n) {
        return std::vector<LoadedVertex>(rsp().vertices + first, rsp().vertices + first + n);
    }
};

// Lists of different length are unequal. Otherwise the fields named here must match exactly, with
// no tolerance, and a difference in any other field does not count.
bool SameVertices(const std::vector<LoadedVertex>& a, const std::vector<LoadedVertex>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); i++) {
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].z != b[i].z || a[i].w != b[i].w || a[i].u != b[i].u ||
            a[i].v != b[i].v || a[i].r != b[i].r || a[i].a != b[i].a) {
            return false;
        }
    }
    return true;
}

// Two marks tell what ran: grayscale shows that the archive list was executed, and the environment
// colour set after the command shows that the caller's list went on. A call sets both, a branch
// only the first, and a name without a resource only the second.
TEST_F(ArchiveCommands, ListsAreCalledOrBranchedToByPathOrHash) {
    const std::string gray = "lists/gray", missing = "lists/missing";
    struct Case {
        const char* what;
        void (*command)(GfxList&, const std::string&, const std::string&);
        bool grayscale, callerGoesOn;
    } cases[] = {
        {"call by path", [](GfxList& l, const std::string& p, const std::string&) { l.Op(G_DL_NVR_FILEPATH, 0, P(p.c_str())); },
         true, true},
        {"branch by path",
         [](GfxList& l, const std::string& p, const std::string&) { l.Op(G_DL_NVR_FILEPATH, 1u << 16, P(p.c_str())); }, true,
         false},
        {"call by hash", [](GfxList& l, const std::string& p, const std::string&) { Hash(l.Op(G_DL_NVR_HASH, 0, 0), p.c_str()); },
         true, true},
        {"a path of no resource",
         [](GfxList& l, const std::string&, const std::string& m) { l.Op(G_DL_NVR_FILEPATH, 0, P(m.c_str())); }, false, true},
        {"a hash of no resource",
         [](GfxList& l, const std::string&, const std::string& m) { Hash(l.Op(G_DL_NVR_HASH, 0, 0), m.c_str()); }, false, true},
    };
    for (const Case& c : cases) {
        // Both marks keep their value between runs, so they are cleared for each case; otherwise
        // grayscale from an earlier case would make the missing ones fail.
        rdp().grayscale = false;
        rdp().env_color = {};
        GfxList l;
        c.command(l, gray, missing);
        // The top byte of the colour is red, so r is 0x11 only if this command was reached. After
        // a branch the called list's end finishes the run and r stays 0.
        l.EnvColor(0x11223344u).End();
        Run(l);
        EXPECT_EQ(rdp().grayscale, c.grayscale) << c.what;
        EXPECT_EQ(rdp().env_color.r == 0x11, c.callerGoesOn) << c.what;
    }
}

TEST_F(ArchiveCommands, VerticesMatricesAndViewportsLoadAsFromMemory) {
    // What the plain commands make of the same data.
    GfxList plain;
    // The matrix comes before the vertices here and in both case lists, so the vertices load under
    // the same state. Three vertices, from number 4 on, go to slots 2 to 4.
    plain.Matrix(&matrix, G_MTX_LOAD_F3DEX2).Vertices(&vertices[4], 3, 2).MoveMem(G_MV_VIEWPORT, 0, viewport).End();
    Run(plain);
    const std::vector<LoadedVertex> expected = Slots(2, 3);
    float expectedMatrix[4][4];
    std::memcpy(expectedMatrix, rsp().modelview_stack[rsp().modelview_depth - 1], sizeof expectedMatrix);
    const ScreenArea expectedViewport = rdp().viewport;

    const std::string vtx = "geometry/vertices", mtx = "geometry/matrix";
    // The raw command word carries the push bit inverted, hence the flip of bit 0; the result is
    // cut to the byte the command has for it.
    const uint8_t load = (G_MTX_LOAD_F3DEX2 ^ 1u) & 0xFF;
    struct Case {
        const char* what;
        void (*commands)(GfxList&, const std::string&, const std::string&, uint8_t);
        bool viewport;
    } cases[] = {
        {"by path",
         [](GfxList& l, const std::string& v, const std::string& m, uint8_t p) {
             l.Op(G_MTX_NVR_FILEPATH, p, P(m.c_str()));
             // The first operand word is the vertex count. The second has the slot in its upper
             // half and the first vertex, counted in vertices, in its lower half.
             l.Op(G_VTX_NVR_FILEPATH, 0, P(v.c_str())).Raw(3, (2u << 16) | 4u);  // from vertex 4 into slot 2
         },
         false},
        {"by hash",
         [](GfxList& l, const std::string& v, const std::string& m, uint8_t p) {
             Hash(l.Op(G_MTX_NVR, p, 0), m.c_str());
             l.VerticesRaw(0x40, 3, 2);  // 64 bytes into the resource
             // Only the top byte, the opcode, is replaced. The lower 24 bits keep the count and
             // slot that VerticesRaw encoded, and w1 keeps the byte offset: 0x40 is four vertices
             // of 16 bytes, the same start as in the path form.
             l.cmds.back().w0 = (l.cmds.back().w0 & 0xFFFFFF) | (uint64_t{G_VTX_NVR_HASH} << 24);
             Hash(l, v.c_str());
             Hash(l.Op(NVR_G_MOVEMEM_HASH, 0, uint64_t{G_MV_VIEWPORT} << 24), "geometry/viewport");
         },
         true},
    };
    for (const Case& c : cases) {
        GfxList l;
        c.commands(l, vtx, mtx, load);
        l.End();
        // The same list runs twice because the first run may rewrite its commands; the second
        // shows that the rewritten list still loads the same data.
        for (int run = 0; run < 2; run++) {
            std::memset(rsp().vertices, 0, sizeof(LoadedVertex) * 8);
            // With the stack zeroed, the expected matrix can only come from a load in this run, as
            // multiplying onto zeros would leave zeros.
            std::memset(rsp().modelview_stack, 0, sizeof rsp().modelview_stack);
            rdp().viewport = {};
            Run(l);
            EXPECT_TRUE(SameVertices(Slots(2, 3), expected)) << c.what << " run " << run;
            EXPECT_EQ(std::memcmp(rsp().modelview_stack[rsp().modelview_depth - 1], expectedMatrix, sizeof expectedMatrix), 0)
                << c.what;
            if (c.viewport) {
                EXPECT_EQ(rdp().viewport.x, expectedViewport.x) << run;
                EXPECT_EQ(rdp().viewport.y, expectedViewport.y) << run;
                EXPECT_EQ(rdp().viewport.width, expectedViewport.width) << run;
                EXPECT_EQ(rdp().viewport.height, expectedViewport.height) << run;
            }
        }
        if (c.viewport) {
            // The hash form's list now points at the vertices themselves: later runs look
            // nothing up.
            const auto* data = static_cast<const uint8_t*>(resources->LoadResourceDataByHash(Vev::Crc64(vtx.c_str())));
            ASSERT_NE(data, nullptr);
            // Entries 0 and 1 are the matrix command and its hash, so entry 2 is the vertex
            // command. Its offset 0x40 has become an address inside the resource, which holds only
            // while the resource stays loaded.
            EXPECT_EQ(l.cmds[2].w1, P(data + 0x40));
        }
    }
}

// A path of no resource loads nothing: the slots and the matrix stay as they were.
TEST_F(ArchiveCommands, MissingVerticesAndMatricesLoadNothing) {
    GfxList l;
    const std::string missing = "geometry/missing";
    l.Op(G_MTX_NVR_FILEPATH, (G_MTX_LOAD_F3DEX2 ^ 1u) & 0xFF, P(missing.c_str()));
    // The operand pair follows the command even though the path is unknown; it has to be stepped
    // over and not run as a command.
    l.Op(G_VTX_NVR_FILEPATH, 0, P(missing.c_str())).Raw(3, 0);
    l.VerticesRaw(0x40, 3, 0);
    l.cmds.back().w0 = (l.cmds.back().w0 & 0xFFFFFF) | (uint64_t{G_VTX_NVR_HASH} << 24);
    Hash(l, missing.c_str()).End();
    // A non-zero pattern also reveals a load that would clear the slots.
    std::memset(rsp().vertices, 0x7F, sizeof(LoadedVertex) * 3);
    const std::vector<LoadedVertex> before = Slots(0, 3);
    Run(l);
    EXPECT_EQ(std::memcmp(rsp().vertices, before.data(), sizeof(LoadedVertex) * 3), 0);
    // Entry 3 is the hash command, after the matrix command, the vertex path command and its
    // operand pair.
    EXPECT_EQ(l.cmds[3].w1, 0x40u);  // nothing patched
}

// G_SETTIMG_NVR_HASH: the hash names a path the archive knows; the first run patches the
// texture's pixels into the command, and both runs set the same texture image.
TEST_F(ArchiveCommands, TextureImageByHashPatchesItsCommandOnce) {
    auto init = std::make_shared<Vev::ResourceInitData>();
    init->Identifier = Vev::ResourceIdentifier("textures/known", 0, nullptr);
    auto texture = std::make_shared<Texture>(init);
    texture->Width = 2;
    texture->Height = 2;
    texture->ImageData.assign(16, 0xAB);
    // Caching the object under the path makes the lookup return this texture instead of parsing
    // the file. Its 16 bytes are 2 x 2 texels of 4 bytes, and the vector must not be resized
    // afterwards because the patched command holds its address.
    resources->CacheResource("textures/known", texture);
    GfxList l;
    // The word holds format 0, size code 2 and the width less one, so 1 stands for two texels.
    Hash(l.Op(G_SETTIMG_NVR_HASH, (0u << 21) | (2u << 19) | 1u, 0), "textures/known").End();
    for (int run = 0; run < 2; run++) {
        // Clearing the address makes the second run prove that the patched command sets it again.
        rdp().texture_image.addr = nullptr;
        Run(l);
        EXPECT_EQ(rdp().texture_image.addr, texture->ImageData.data()) << run;
        EXPECT_EQ(l.cmds[0].w1, P(texture->ImageData.data())) << run;
    }
}

}  // namespace
