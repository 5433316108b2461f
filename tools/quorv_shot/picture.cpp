// SPDX-License-Identifier: BSD-2-Clause
// Frames drawn at the size of the output.
#include "tools/quorv_shot/picture.h"

#include "platform/picture/sharp_scale.h"

namespace shot {

Size picture_size(int scale, Aspect aspect, int width)
{
    const int height = aspect == Aspect::four_three ? width * 3 / 4 : platform::kPictureHeight;
    return {width * scale, height * scale};
}

platform::BlinkPhase recorded_phase(const platform::Frame& f)
{
    return {f.blink_shown, platform::blink_phase_at(f.time + 999).cursor_shown};
}

namespace {

// A frame drawn by raster at the VGA's own size, then scaled sharply to the output's when it
// differs; the same for palette indices and for RGBA.
template <typename Pixel, typename Raster, typename Scale>
void draw(const platform::Frame& f, int scale, Aspect aspect, int width, std::vector<Pixel>& out,
          Raster raster, Scale sharp_scale)
{
    const Size size = picture_size(scale, aspect, width);
    const int own = platform::picture_width(f);
    out.resize(static_cast<std::size_t>(size.width) * size.height);
    if (size.width == own && size.height == platform::kPictureHeight) {
        raster(f, recorded_phase(f), out.data());
        return;
    }
    std::vector<Pixel> vga(platform::kPicturePixels);
    raster(f, recorded_phase(f), vga.data());
    sharp_scale(vga.data(), own, platform::kPictureHeight, out.data(), size.width, size.height);
}

}  // namespace

void draw_indices(const platform::Frame& f, int scale, Aspect aspect, std::vector<std::uint8_t>& out,
                  int width)
{
    draw(f, scale, aspect, width, out, platform::raster_indices, platform::sharp_scale_indices);
}

void draw_rgba(const platform::Frame& f, int scale, Aspect aspect, std::vector<std::uint32_t>& out, int width)
{
    draw(f, scale, aspect, width, out, platform::raster_rgba,
         [](const std::uint32_t* src, int sw, int sh, std::uint32_t* dst, int dw, int dh) {
             platform::sharp_scale_rgba(src, sw, sh, dst, dw, dh);
         });
}

}  // namespace shot
