// SPDX-License-Identifier: BSD-2-Clause
// Scaling a low-resolution picture so its pixels stay crisp: nearest neighbour to the
// largest whole multiple that fits, then linear to the size wanted, so only the seams
// between source pixels are blended and only where the final size is not a whole multiple.
// The arithmetic is apart from the pixels, so a display that scales on a GPU uses the same
// sizes and offsets.
#pragma once

#include <cstdint>

namespace platform {

struct SharpFit {
    int whole = 1;              // the whole multiple of the nearest-neighbour step
    int width = 0, height = 0;  // the picture's size in the target
    int x = 0, y = 0;           // its top-left corner in the target; the rest is border
};

// Where a src_w x src_h picture, shown at the picture aspect aspect_w:aspect_h (0:0 for
// square pixels, so src_w:src_h), stands as large as fits, centred, in a target_w x target_h
// area.  720x400 at 4:3 fills a 720x540 or 1440x1080 area exactly.
SharpFit sharp_fit(int src_w, int src_h, int target_w, int target_h, int aspect_w, int aspect_h);

// The largest whole multiple of src_w x src_h within dst_w x dst_h, at least 1.
int sharp_whole(int src_w, int src_h, int dst_w, int dst_h);

// Scales an RGBA picture (see raster.h for the layout) to exactly dst_w x dst_h.  Each
// byte of a pixel is scaled on its own, so any 4-byte pixel format scales the same way.
// dst_stride is the distance between the starts of two rows of dst, in pixels (0: dst_w),
// so the picture can be drawn into part of a larger one.
void sharp_scale_rgba(const std::uint32_t* src, int src_w, int src_h, std::uint32_t* dst, int dst_w,
                      int dst_h, int dst_stride = 0);

// The same for a picture of colour numbers, which has no colours between its own: the last
// step is nearest neighbour too, from the whole multiple to the final size.
void sharp_scale_indices(const std::uint8_t* src, int src_w, int src_h, std::uint8_t* dst, int dst_w,
                         int dst_h);

}  // namespace platform
