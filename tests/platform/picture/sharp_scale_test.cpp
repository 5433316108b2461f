// SPDX-License-Identifier: BSD-2-Clause
// Sharp scaling: where the picture stands in a target, and the pixels it becomes.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/picture/sharp_scale.h"

namespace {

TEST(SharpFit, SizesAndOffsets)
{
    struct Case {
        const char* name;
        int target_w, target_h, aspect_w, aspect_h;
        int whole, width, height, x, y;
    } cases[] = {
        {"4:3 at 1x", 720, 540, 4, 3, 1, 720, 540, 0, 0},
        {"4:3 at 2x", 1440, 1080, 4, 3, 2, 1440, 1080, 0, 0},
        {"4:3 in a wide screen", 1920, 1080, 4, 3, 2, 1440, 1080, 240, 0},
        {"4:3 in a tall window", 800, 1000, 4, 3, 1, 800, 600, 0, 200},
        {"square pixels, whole multiple", 1440, 800, 0, 0, 2, 1440, 800, 0, 0},
        {"square pixels, letterboxed", 800, 600, 0, 0, 1, 800, 444, 0, 78},
        {"square pixels, nearly 2.25x", 1600, 900, 0, 0, 2, 1600, 889, 0, 5},
        {"smaller than the picture", 360, 300, 4, 3, 1, 360, 270, 0, 15},
    };
    for (const Case& c : cases) {
        platform::SharpFit f = platform::sharp_fit(720, 400, c.target_w, c.target_h, c.aspect_w, c.aspect_h);
        EXPECT_EQ(f.whole, c.whole) << c.name;
        EXPECT_EQ(f.width, c.width) << c.name;
        EXPECT_EQ(f.height, c.height) << c.name;
        EXPECT_EQ(f.x, c.x) << c.name;
        EXPECT_EQ(f.y, c.y) << c.name;
    }
}

std::uint32_t rgba(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    const std::uint8_t bytes[4] = {r, g, b, 255};
    std::uint32_t v;
    std::memcpy(&v, bytes, 4);
    return v;
}

TEST(SharpScale, WholeMultiplesCopyPixels)
{
    const std::uint32_t a = rgba(255, 0, 0), b = rgba(0, 0, 255);
    const std::uint32_t src[4] = {a, b, b, a};
    std::vector<std::uint32_t> dst(6 * 6);
    platform::sharp_scale_rgba(src, 2, 2, dst.data(), 6, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(dst[static_cast<std::size_t>(y * 6 + x)], src[(y / 3) * 2 + x / 3]) << x << "," << y;
}

TEST(SharpScale, OnlyTheSeamsBetweenPixelsBlend)
{
    // Two pixels, black and white, to 2x (4x2) and on to 5x2: the pixel at the seam is half
    // way, the others are their own colour.
    const std::uint32_t black = rgba(0, 0, 0), white = rgba(255, 255, 255);
    const std::uint32_t src[2] = {black, white};
    std::vector<std::uint32_t> dst(5 * 2);
    platform::sharp_scale_rgba(src, 2, 1, dst.data(), 5, 2);
    for (int y = 0; y < 2; ++y) {
        EXPECT_EQ(dst[y * 5 + 0], black);
        EXPECT_EQ(dst[y * 5 + 1], black);
        EXPECT_EQ(dst[y * 5 + 2], rgba(128, 128, 128));
        EXPECT_EQ(dst[y * 5 + 3], white);
        EXPECT_EQ(dst[y * 5 + 4], white);
    }

    // 400 lines to 540 at the same width: columns never mix.
    std::vector<std::uint32_t> tall(3 * 4), out(3 * 5);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 3; ++x)
            tall[static_cast<std::size_t>(y * 3 + x)] =
                rgba(static_cast<std::uint8_t>(x * 100), static_cast<std::uint8_t>(y * 60), 0);
    platform::sharp_scale_rgba(tall.data(), 3, 4, out.data(), 3, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 3; ++x) {
            std::uint8_t px[4];
            std::memcpy(px, &out[static_cast<std::size_t>(y * 3 + x)], 4);
            EXPECT_EQ(px[0], x * 100) << x << "," << y;
        }
}

// Drawn into part of a larger picture (a window), the picture is the same and nothing
// around it is touched.
TEST(SharpScale, IntoPartOfALargerPicture)
{
    const std::uint32_t src[6] = {rgba(1, 2, 3), rgba(200, 0, 9),   rgba(0, 255, 0),
                                  rgba(9, 9, 9), rgba(40, 80, 120), rgba(255, 255, 255)};
    std::vector<std::uint32_t> alone(7 * 5);
    platform::sharp_scale_rgba(src, 3, 2, alone.data(), 7, 5);
    const std::uint32_t border = rgba(0, 0, 0);
    const int stride = 10, x0 = 2, y0 = 1;
    std::vector<std::uint32_t> big(static_cast<std::size_t>(stride) * 8, border);
    platform::sharp_scale_rgba(src, 3, 2, big.data() + y0 * stride + x0, 7, 5, stride);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < stride; ++x) {
            bool inside = x >= x0 && x < x0 + 7 && y >= y0 && y < y0 + 5;
            std::uint32_t want = inside ? alone[static_cast<std::size_t>((y - y0) * 7 + (x - x0))] : border;
            EXPECT_EQ(big[static_cast<std::size_t>(y * stride + x)], want) << x << "," << y;
        }
}

TEST(SharpScale, IndicesTakeTheNearestPixel)
{
    const std::uint8_t src[2] = {3, 9};
    std::uint8_t dst[5];
    platform::sharp_scale_indices(src, 1, 2, dst, 1, 5);
    const std::uint8_t expect[5] = {3, 3, 9, 9, 9};
    EXPECT_EQ(0, std::memcmp(dst, expect, 5));
}

}  // namespace
