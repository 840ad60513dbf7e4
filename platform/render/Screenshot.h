#pragma once
// A copy of the rendered frame in memory, rows top-down, RGBA with opaque alpha, and its PNG file.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace dn {

class Screenshot {
  public:
    // Reads the current GL context's back buffer, size pixels from the bottom left. Call after
    // Renderer::Draw and before Window::Present. Empty when size is not positive.
    static Screenshot Capture(glm::ivec2 size);

    // Writes a PNG, creating no folders; logs and returns false when the file cannot be written.
    bool WritePng(const std::string& path) const;

    bool IsEmpty() const { return pixels_.empty(); }
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    // The pixel at x, y from the top left; coordinates are clamped into the image. Black when empty.
    glm::u8vec4 GetPixel(int x, int y) const;
    const std::vector<std::uint8_t>& GetPixels() const { return pixels_; }

  private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace dn
