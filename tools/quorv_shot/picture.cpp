// SPDX-License-Identifier: BSD-2-Clause
// Frames drawn at the size of the output.
#include "tools/quorv_shot/picture.h"

#include "platform/picture/sharp_scale.h"

namespace shot {

Size picture_size(int scale, Aspect aspect)
{
    const int height =
        aspect == Aspect::four_three ? platform::kPictureWidth * 3 / 4 : platform::kPictureHeight;
    return {platform::kPictureWidth * scale, height * scale};
}

platform::BlinkPhase recorded_phase(const platform::Frame& f)
{
    return {f.blink_shown, platform::blink_phase_at(f.time + 999).cursor_shown};
}

void draw_indices(const platform::Frame& f, int scale, Aspect aspect, std::vector<std::uint8_t>& out)
{
    const Size size = picture_size(scale, aspect);
    out.resize(static_cast<std::size_t>(size.width) * size.height);
    if (size.width == platform::kPictureWidth && size.height == platform::kPictureHeight) {
        platform::raster_indices(f, recorded_phase(f), out.data());
        return;
    }
    std::vector<std::uint8_t> vga(platform::kPicturePixels);
    platform::raster_indices(f, recorded_phase(f), vga.data());
    platform::sharp_scale_indices(vga.data(), platform::kPictureWidth, platform::kPictureHeight, out.data(),
                                  size.width, size.height);
}

void draw_rgba(const platform::Frame& f, int scale, Aspect aspect, std::vector<std::uint32_t>& out)
{
    const Size size = picture_size(scale, aspect);
    out.resize(static_cast<std::size_t>(size.width) * size.height);
    if (size.width == platform::kPictureWidth && size.height == platform::kPictureHeight) {
        platform::raster_rgba(f, recorded_phase(f), out.data());
        return;
    }
    std::vector<std::uint32_t> vga(platform::kPicturePixels);
    platform::raster_rgba(f, recorded_phase(f), vga.data());
    platform::sharp_scale_rgba(vga.data(), platform::kPictureWidth, platform::kPictureHeight, out.data(),
                               size.width, size.height);
}

}  // namespace shot
