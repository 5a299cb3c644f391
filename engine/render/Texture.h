// Texture: RGBA8 pixels kept on the CPU (so headless runs and tests can read them) and uploaded
// to the GPU by the backend on first use. Shared by materials, sprites and the UI's draw lists
// (an ImTextureID is a `const Texture*`). Rows run bottom to top, as OpenGL samples them.
// Cost: 4 bytes per pixel in RAM, plus the GPU copy while a GPU backend runs.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class FilterMode { Point, Bilinear };
enum class WrapMode { Repeat, Clamp };

// RGBA pixels, `stride` bytes per row, first row on top, encoded as PNG in memory; nullopt when
// the encoder fails. Writing the bytes is the caller's (Files::WriteAllText), so a write error
// is seen, never swallowed by the encoder.
std::optional<std::string> EncodePng(int width, int height, const uint8_t* rgba, int stride);

class Texture {
public:
    Texture(int width, int height, std::vector<uint8_t> rgba);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Pixels given top row first (as image files and ImGui's font atlas store them).
    static std::shared_ptr<Texture> FromPixels(int width, int height, const uint8_t* rgbaTopFirst);
    static std::shared_ptr<Texture> Solid(const Color& c);
    // Two-colour checkerboard of `cells` x `cells` squares, `cellPixels` each.
    static std::shared_ptr<Texture> Checker(const Color& a, const Color& b, int cells = 8,
                                            int cellPixels = 8);
    // Reads a PNG/JPEG/TGA/BMP file. A missing or broken file logs one warning naming the file and
    // gives nullptr; callers choose their fallback.
    static std::shared_ptr<Texture> Load(const std::string& path);
    // One opaque white pixel, shared (the "no texture" texture).
    static const std::shared_ptr<Texture>& White();

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    // Colour at integer pixel (x, y), y from the bottom; clamped to the edges.
    Color GetPixel(int x, int y) const;
    void SetPixels(std::vector<uint8_t> rgba);  // width * height * 4 bytes
    // Writes the pixels as a PNG file (top row first, as image viewers expect), through the
    // crash-safe whole-file write. False, with one warning naming the file, when it cannot be
    // written (a full disk, a missing folder, a device at the path).
    bool WritePng(const std::string& path) const;

    FilterMode filterMode = FilterMode::Bilinear;
    WrapMode wrapMode = WrapMode::Repeat;
    std::string name;

    uint64_t gpuId() const { return gpuId_; }
    uint64_t version() const { return version_; }

private:
    int width_;
    int height_;
    std::vector<uint8_t> pixels_;
    uint64_t gpuId_;
    uint64_t version_ = 1;
};

}  // namespace engine
