// SPDX-License-Identifier: BSD-2-Clause
// libpng reports errors by longjmp, so the encoding itself holds no C++ object that needs a
// destructor between setjmp and the end: the rows are prepared before it.
#include "platform/picture/png_out.h"

#include <png.h>

#include <cstring>

namespace platform {
namespace {

void append(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void flush(png_structp) {}

void on_error(png_structp png, png_const_charp message)
{
    auto* error = static_cast<std::string*>(png_get_error_ptr(png));
    *error = message;
    png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

// Writes rows (each `row_bytes` long) under the given header settings.
bool encode(const std::vector<png_bytep>& rows, int width, int height, int colour_type, int bit_depth,
            const png_color* palette, int palette_size, bool pack, std::vector<std::uint8_t>& out,
            std::string& error, PngEffort effort = PngEffort::smallest)
{
    out.clear();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, on_error, on_warning);
    if (!png) {
        error = "libpng cannot start";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        if (error.empty()) error = "libpng failed";
        return false;
    }
    png_set_write_fn(png, &out, append, flush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), bit_depth,
                 colour_type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (palette) png_set_PLTE(png, info, palette, palette_size);
    if (effort == PngEffort::smallest) {
        png_set_compression_level(png, 9);
    } else {
        // Measured on real pieces: a third of level 9's time with its filters tried, for a
        // file 7 % larger; filters do not pay on 4-bit text pictures.
        png_set_compression_level(png, 6);
        png_set_filter(png, 0, PNG_FILTER_NONE);
    }
    png_write_info(png, info);
    if (pack) png_set_packing(png);
    png_write_image(png, const_cast<png_bytepp>(rows.data()));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool encode_png_indexed(const std::uint8_t* pixels, int width, int height, const std::uint8_t palette[16][4],
                        std::vector<std::uint8_t>& out, std::string& error, PngEffort effort)
{
    png_color colours[16];
    for (int c = 0; c < 16; ++c) colours[c] = {palette[c][0], palette[c][1], palette[c][2]};
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        rows[static_cast<std::size_t>(y)] =
            const_cast<png_bytep>(pixels + static_cast<std::size_t>(y) * width);
    return encode(rows, width, height, PNG_COLOR_TYPE_PALETTE, 4, colours, 16, true, out, error, effort);
}

bool encode_png_rgb(const std::uint32_t* pixels, int width, int height, std::vector<std::uint8_t>& out,
                    std::string& error)
{
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
    for (std::size_t i = 0; i < static_cast<std::size_t>(width) * height; ++i) {
        std::uint8_t px[4];
        std::memcpy(px, &pixels[i], 4);
        std::memcpy(&rgb[i * 3], px, 3);
    }
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        rows[static_cast<std::size_t>(y)] = rgb.data() + static_cast<std::size_t>(y) * width * 3;
    return encode(rows, width, height, PNG_COLOR_TYPE_RGB, 8, nullptr, 0, false, out, error);
}

}  // namespace platform
