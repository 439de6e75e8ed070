/*
 * Implements constructors that hand their init data, or null by default, to the Resource base, and
 * destructors for the two types that own a raw Data buffer.
 */
#include <stb_image.h>

#include "vev/resource/type/Font.h"
#include "vev/resource/type/GuiTexture.h"
#include "vev/resource/type/Json.h"
#include "vev/resource/type/Shader.h"

namespace Vev {

Json::Json() : Resource<void>(nullptr) {}
Json::Json(std::shared_ptr<ResourceInitData> initData) : Resource<void>(std::move(initData)) {}

Shader::Shader() : Resource<void>(nullptr) {}
Shader::Shader(std::shared_ptr<ResourceInitData> initData) : Resource<void>(std::move(initData)) {}

GuiTexture::GuiTexture() : Resource<void>(nullptr) {}
GuiTexture::GuiTexture(std::shared_ptr<ResourceInitData> initData) : Resource<void>(std::move(initData)) {}
// Data must come from stb_image's allocator, since it is released with stbi_image_free.
GuiTexture::~GuiTexture() {
    if (Data != nullptr) {
        stbi_image_free(Data);
    }
}

Font::Font() : Resource<void>(nullptr) {}
Font::Font(std::shared_ptr<ResourceInitData> initData) : Resource<void>(std::move(initData)) {}
// Data must be null or come from new[]; delete[] ignores null.
Font::~Font() {
    delete[] Data;
}

}  // namespace Vev
