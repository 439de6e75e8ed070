// Texture resources loaded by path: ready images, raw texels, masks and blended replacements.

#include <memory>
#include <string>
#include <vector>

#include "InterpreterFixture.h"
#include "fast/Texture.h"
#include "vev/resource/ResourceManager.h"

using namespace Fast;

namespace {

constexpr uint32_t kRgba = 0, kSiz16 = 2, kSiz32 = 3;

// The textures come from the manager's cache, which Add fills, so a path resolves without reading
// a file. The expected bytes are then taken from the same Texture object.
class TextureResourceTest : public InterpreterTest {
  protected:
    void SetUp() override {
        // Runs first, because the lines below already use interp.
        InterpreterTest::SetUp();
        resources = std::make_shared<Vev::ResourceManager>(nullptr);
        interp->SetResourceManager(resources);
    }
    // A resource of w x h 8-bit RGBA texels whose first channel counts up, cached at `path`.
    std::shared_ptr<Texture> Add(const std::string& path, uint32_t flags, uint16_t w, uint16_t h) {
        auto init = std::make_shared<Vev::ResourceInitData>();
        init->Identifier = Vev::ResourceIdentifier(path, 0, nullptr);
        auto t = std::make_shared<Texture>(init);
        t->Flags = flags;
        t->Width = w;
        t->Height = h;
        t->ImageData.resize(static_cast<size_t>(w) * h * 4, 255);
        // A 4 x 2 texture gets reds 0 to 7 with 255 in the other channels, so texels swapped or
        // dropped on the way to the upload show up. The count wraps after 256 texels.
        for (size_t i = 0; i < t->ImageData.size(); i += 4) t->ImageData[i] = static_cast<uint8_t>(i / 4);
        resources->CacheResource(path, t);
        return t;
    }
    // G_SETTIMG of the path, a load of the whole texture into tile 0 (32-bit texels) and a
    // textured triangle.
    void LoadAndDraw(const std::string& path, uint32_t w, uint32_t h) {
        // The list holds a pointer to these characters, so the string has to live until Run
        // returns.
        const std::string name = "__NVR__" + path;
        Testing::GfxList list;
        list.SetTextureImage(kRgba, kSiz32, w, Testing::GfxList::Ptr(name.c_str()));
        // At four bytes a texel a row is w / 2 64-bit words: 4 texels are 16 bytes, or 2 words.
        // Corners are inclusive and in quarter texels, so width 4 ends at 12.
        list.SetTile(0, kRgba, kSiz32, w / 2, 0).LoadTile(0, 0, 0, (w - 1) * 4, (h - 1) * 4);
        list.SetTileSize(0, 0, 0, (w - 1) * 4, (h - 1) * 4);
        // With (a - b) * c + d and the first three inputs zero, the output is texel 0 alone, which
        // makes the draw need texture 0.
        const uint32_t tex0[4] = {15, 15, 31, 1}, alpha0[4] = {7, 7, 7, 1};
        list.Combine(tex0, alpha0, tex0, alpha0).End();
        Run(list);
        // Written straight into the vertex table after the list has run, so no matrix or vertex
        // load is involved. The three points differ and have w = 1, which gives a triangle with an
        // area.
        LoadedVertex* v = rsp().vertices;
        for (int i = 0; i < 3; i++) {
            v[i] = LoadedVertex{};
            v[i].x = i == 1 ? 0.5f : 0;
            v[i].y = i == 2 ? 0.5f : 0;
            v[i].w = 1;
        }
        interp->DrawTriangle(0, 1, 2, false);
        interp->Flush();
    }
    std::shared_ptr<Vev::ResourceManager> resources;
};

}  // namespace

TEST_F(TextureResourceTest, ReadyImageIsUploadedAsItIs) {
    auto t = Add("textures/ready", kTextureFlagReadyImage, 4, 2);
    LoadAndDraw("textures/ready", 4, 2);
    ASSERT_EQ(api.uploads.size(), 1u);
    EXPECT_EQ(api.uploads[0].width, 4u);
    EXPECT_EQ(api.uploads[0].height, 2u);
    EXPECT_EQ(api.uploads[0].rgba, t->ImageData);
    EXPECT_EQ(rdp().loaded_texture[0].info.resource, t);
    EXPECT_TRUE(rdp().loaded_texture[0].info.resource);
}

// The tile and the resource are both 4 x 2, so the raw texels need neither cropping nor scaling
// and must arrive byte for byte.
TEST_F(TextureResourceTest, RawTexelsOfTheTilesSizeAreUploadedAsTheyAre) {
    auto t = Add("textures/raw", kTextureFlagRawTexels, 4, 2);
    LoadAndDraw("textures/raw", 4, 2);
    ASSERT_EQ(api.uploads.size(), 1u);
    EXPECT_EQ(api.uploads[0].width, 4u);
    EXPECT_EQ(api.uploads[0].height, 2u);
    EXPECT_EQ(api.uploads[0].rgba, t->ImageData);
}

TEST_F(TextureResourceTest, MissingResourceSkipsTheNextCommandAndSetsNothing) {
    const std::string name = "__NVR__textures/none";
    // A null cache entry makes the path resolve to no texture. The SetTile after it would set a
    // mask of 5, so the mask still being 0 is the proof that it was skipped.
    resources->CacheResource("textures/none", nullptr);
    Testing::GfxList list;
    list.SetTextureImage(kRgba, kSiz16, 4, Testing::GfxList::Ptr(name.c_str()));
    list.SetTile(0, kRgba, kSiz16, 1, 0, 0, 0, 0, 0, 5);  // skipped with the command before it
    list.End();
    Run(list);
    EXPECT_EQ(rdp().texture_image.addr, nullptr);
    EXPECT_EQ(rdp().tiles[0].masks, 0u);
}

TEST_F(TextureResourceTest, MaskAndBlendedReplacementGoToTheirOwnUnits) {
    std::vector<uint8_t> mask = {1, 0, 0, 1, 1, 1, 0, 0};
    std::vector<uint8_t> replacement(4 * 2 * 4, 0x80);
    // The replacement is registered without the "alt/" that the drawn path carries, so the match
    // has to be made on the rest of the path. The entry holds bare pointers into the two vectors,
    // which must outlive the draw.
    interp->textures.blended_textures["textures/masked"] = {mask.data(), replacement.data(), mask.size(),
                                                            replacement.size()};
    Add("alt/textures/masked", kTextureFlagRawTexels, 4, 2);
    api.programTextures[0] = true;
    LoadAndDraw("alt/textures/masked", 4, 2);
    EXPECT_TRUE(rdp().loaded_texture[0].masked);
    EXPECT_TRUE(rdp().loaded_texture[0].blended);
    ASSERT_EQ(api.uploads.size(), 3u);
    // The texture on unit 0, the mask on unit 2, the replacement on unit 4.
    EXPECT_TRUE(log.InOrder({"SelectTexture(0,1)", "UploadTexture(4,2)", "SelectTexture(2,2)", "UploadTexture(4,2)",
                             "SelectTexture(4,3)", "UploadTexture(4,2)"}));
    // The mask has one byte a texel and is widened to RGBA with black colour: texel 0 is 1, so its
    // alpha m[3] is 255; texel 1 is 0, so m[7] is 0.
    const std::vector<uint8_t>& m = api.uploads[1].rgba;
    EXPECT_EQ(m[3], 255);
    EXPECT_EQ(m[7], 0);
    EXPECT_EQ(m[0], 0);
    EXPECT_EQ(api.uploads[2].rgba, replacement);
}
