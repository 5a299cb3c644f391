/*
 * Creates, reads and saves RGBA images whose first row in memory is the bottom one. Sources that
 * start at the top, such as decoded image files, are flipped once in `FromPixels`, and `WritePng`
 * flips back on the way out, so the code in between can count y upwards. The constructor makes the
 * size at least 1 x 1 and the buffer exactly as long as that size needs, which lets the pixel
 * access skip further checks. Each texture also takes a GPU id when it is made and queues that id
 * for release when it dies.
 */
#include "engine/render/Texture.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstring>

#include "engine/core/Debug.h"
#include "engine/data/Files.h"
#include "engine/render/GpuResource.h"

namespace engine {

namespace {
// Adding 0.5 rounds to the nearest byte instead of cutting off: 0.5 gives 128, not 127. The clamp
// comes first because converting a float outside the byte range is undefined.
uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}
}  // namespace

Texture::Texture(int width, int height, std::vector<uint8_t> rgba)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      gpuId_(detail::NextGpuResourceId()) {
    const size_t need = static_cast<size_t>(width_) * height_ * 4;
    // A short buffer is filled up with 255 (opaque white) and a long one is cut, so `pixels_`
    // matches the size whatever was passed in.
    if (rgba.size() != need) rgba.resize(need, 255);
    pixels_ = std::move(rgba);
}

Texture::~Texture() {
    detail::QueueGpuRelease(gpuId_);
}

// `rgbaTopFirst` must hold width * height * 4 bytes and is copied, so the caller keeps ownership.
// Null gives an all-white texture.
std::shared_ptr<Texture> Texture::FromPixels(int width, int height, const uint8_t* rgbaTopFirst) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    std::vector<uint8_t> px(static_cast<size_t>(width) * height * 4, 255);
    if (rgbaTopFirst) {
        const size_t row = static_cast<size_t>(width) * 4;
        // Source row 0 lands in the last row: with height 4, rows 0, 1, 2, 3 go to 3, 2, 1, 0.
        for (int y = 0; y < height; ++y)
            std::memcpy(px.data() + row * (height - 1 - y), rgbaTopFirst + row * y, row);
    }
    return std::make_shared<Texture>(width, height, std::move(px));
}

std::shared_ptr<Texture> Texture::Solid(const Color& c) {
    return std::make_shared<Texture>(
        1, 1, std::vector<uint8_t>{ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)});
}

std::shared_ptr<Texture> Texture::Checker(const Color& a, const Color& b, int cells,
                                          int cellPixels) {
    // Both are divisors or sizes below, so they must be at least 1.
    cells = std::max(cells, 1);
    cellPixels = std::max(cellPixels, 1);
    const int size = cells * cellPixels;
    std::vector<uint8_t> px(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Cells whose column and row add up to an even number get `a`, starting at the bottom
            // left. With 8-pixel cells, pixel (9, 3) is in cell (1, 0), which is odd, so it gets
            // `b`.
            const Color& c = ((x / cellPixels + y / cellPixels) % 2 == 0) ? a : b;
            uint8_t* p = &px[(static_cast<size_t>(y) * size + x) * 4];
            p[0] = ToByte(c.r), p[1] = ToByte(c.g), p[2] = ToByte(c.b), p[3] = ToByte(c.a);
        }
    auto t = std::make_shared<Texture>(size, size, std::move(px));
    // Without point sampling the edges between cells would blur when enlarged.
    t->filterMode = FilterMode::Point;
    return t;
}

std::shared_ptr<Texture> Texture::Load(const std::string& path) {
    int w = 0, h = 0, n = 0;
    // The last argument makes stb deliver four channels whatever the file holds; `n` only receives
    // the file's own count.
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) {
        Debug::LogWarning("Texture file '" + path + "' could not be read (" +
                          std::string(stbi_failure_reason() ? stbi_failure_reason() : "unknown") +
                          "); check the path under assets/.");
        return nullptr;
    }
    // This copies the pixels, so stb's buffer can be freed straight after.
    auto t = FromPixels(w, h, data);
    stbi_image_free(data);
    t->name = path;
    return t;
}

const std::shared_ptr<Texture>& Texture::White() {
    static const std::shared_ptr<Texture> white = [] {
        auto t = Solid(Color{1, 1, 1, 1});
        t->name = "White";
        return t;
    }();
    return white;
}

Color Texture::GetPixel(int x, int y) const {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    return Color{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

// The size and GPU id stay as they are; only the version rises, which marks anything made from the
// older pixels as out of date.
void Texture::SetPixels(std::vector<uint8_t> rgba) {
    rgba.resize(static_cast<size_t>(width_) * height_ * 4, 255);
    pixels_ = std::move(rgba);
    ++version_;
}

bool Texture::WritePng(const std::string& path) const {
    // Our rows run bottom to top; PNG rows top to bottom.
    std::vector<uint8_t> flipped(pixels_.size());
    const size_t row = static_cast<size_t>(width_) * 4;
    for (int y = 0; y < height_; ++y)
        std::copy_n(pixels_.begin() + static_cast<std::ptrdiff_t>(y * row), row,
                    flipped.begin() + static_cast<std::ptrdiff_t>((height_ - 1 - y) * row));
    std::optional<std::string> png;
    if (width_ > 0 && height_ > 0)
        png = EncodePng(width_, height_, flipped.data(), static_cast<int>(row));
    // A failed encode and a failed write both fall through to the one warning.
    if (png && Files::WriteAllText(path, *png)) return true;
    Debug::LogWarning("The image \"" + path + "\" could not be written.");
    return false;
}

std::optional<std::string> EncodePng(int width, int height, const uint8_t* rgba, int stride) {
    std::string bytes;
    // stb may hand over the PNG in several pieces, so each is appended. The lambda captures
    // nothing because it has to convert to a plain C callback; the string travels through
    // `context`.
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                   static_cast<size_t>(size));
    };
    if (width <= 0 || height <= 0 ||
        !stbi_write_png_to_func(append, &bytes, width, height, 4, rgba, stride))
        return std::nullopt;
    return bytes;
}

}  // namespace engine
