/*
 * Reads the window's framebuffer back into a top-down RGBA image, which can then be written as a
 * PNG or looked up by pixel. Capturing needs a current GL context; a size without area gives an
 * empty shot, which the other methods check for first.
 */
#include "platform/render/Screenshot.h"

#include "platform/render/GlApi.h"

#include <algorithm>
#include <cstring>

#include "platform/Log.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace dn {

Screenshot Screenshot::Capture(glm::ivec2 size) {
    Screenshot shot;
    if (size.x <= 0 || size.y <= 0) return shot;
    shot.width_ = size.x;
    shot.height_ = size.y;
    const std::size_t row = static_cast<std::size_t>(size.x) * 4;
    shot.pixels_.resize(row * size.y);
    // Picks the window's own framebuffer, whichever was bound for reading before; the binding is
    // not restored.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, shot.pixels_.data());
    // GL's rows run bottom-up; images run top-down.
    std::vector<std::uint8_t> swap(row);
    // Stops at the middle: of 5 rows, 0 swaps with 4 and 1 with 3, while 2 stays.
    for (int y = 0; y < size.y / 2; ++y) {
        std::uint8_t* top = &shot.pixels_[y * row];
        std::uint8_t* bottom = &shot.pixels_[(size.y - 1 - y) * row];
        std::memcpy(swap.data(), top, row);
        std::memcpy(top, bottom, row);
        std::memcpy(bottom, swap.data(), row);
    }
    // Alpha left over from drawing would otherwise make parts of the PNG see-through.
    for (std::size_t i = 3; i < shot.pixels_.size(); i += 4) shot.pixels_[i] = 255;
    return shot;
}

bool Screenshot::WritePng(const std::string& path) const {
    if (IsEmpty()) {
        DN_ERROR("screenshot: nothing captured, %s not written", path.c_str());
        return false;
    }
    if (!stbi_write_png(path.c_str(), width_, height_, 4, pixels_.data(), width_ * 4)) {
        DN_ERROR("screenshot: could not write %s (does its folder exist and is it writable?)", path.c_str());
        return false;
    }
    return true;
}

glm::u8vec4 Screenshot::GetPixel(int x, int y) const {
    if (IsEmpty()) return glm::u8vec4(0, 0, 0, 255);
    // Positions outside the image read the nearest edge pixel.
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

}  // namespace dn
