// SPDX-License-Identifier: BSD-2-Clause
// A picture is written once the next one shows that it has changed, so identical pictures
// merge into one longer delay.  A picture with the same colours as the one before is
// written as the rectangle of pixels that changed; a new palette is a whole picture.  The
// animation loops (the NETSCAPE2.0 extension, count 0).
#include "tools/quorv_shot/gif_out.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

namespace shot {
namespace {

int append(GifFileType* gif, const GifByteType* data, int length)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

ColorMapObject* colour_map(const std::uint8_t palette[16][4])
{
    GifColorType colours[16];
    for (int c = 0; c < 16; ++c) colours[c] = {palette[c][0], palette[c][1], palette[c][2]};
    return GifMakeMapObject(16, colours);
}

bool same_colours(const std::uint8_t a[16][4], const std::uint8_t b[16][4])
{
    for (int c = 0; c < 16; ++c)
        if (std::memcmp(a[c], b[c], 3) != 0) return false;
    return true;
}

}  // namespace

GifWriter::GifWriter(int width, int height) : width_(width), height_(height) {}

GifWriter::~GifWriter()
{
    if (gif_) {
        int err;
        EGifCloseFile(gif_, &err);
    }
}

bool GifWriter::fail(std::string& error, const char* step)
{
    error = std::string("giflib: ") + step + ": " + (gif_ ? GifErrorString(gif_->Error) : "cannot start");
    return false;
}

bool GifWriter::start(const Picture& first, std::string& error)
{
    int err = 0;
    gif_ = EGifOpen(&bytes_, append, &err);
    if (!gif_) {
        error = std::string("giflib: ") + GifErrorString(err);
        return false;
    }
    EGifSetGifVersion(gif_, true);
    ColorMapObject* map = colour_map(first.palette);
    bool ok = map && EGifPutScreenDesc(gif_, width_, height_, 8, 0, map) == GIF_OK;
    GifFreeMapObject(map);
    if (!ok) return fail(error, "screen");
    static const GifByteType kLoop[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    static const GifByteType kForever[] = {1, 0, 0};
    if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
        EGifPutExtensionBlock(gif_, sizeof kLoop, kLoop) != GIF_OK ||
        EGifPutExtensionBlock(gif_, sizeof kForever, kForever) != GIF_OK ||
        EGifPutExtensionTrailer(gif_) != GIF_OK)
        return fail(error, "loop");
    return true;
}

bool GifWriter::write(const Picture& p, std::string& error)
{
    if (!gif_ && !start(p, error)) return false;
    // The rectangle to draw: everything, or what changed since the picture before.
    int left = 0, top = 0, right = width_ - 1, bottom = height_ - 1;
    if (have_shown_ && same_colours(p.palette, shown_.palette)) {
        left = width_;
        right = -1;
        top = height_;
        bottom = -1;
        for (int y = 0; y < height_; ++y) {
            const std::uint8_t* a = p.pixels.data() + static_cast<std::size_t>(y) * width_;
            const std::uint8_t* b = shown_.pixels.data() + static_cast<std::size_t>(y) * width_;
            if (std::memcmp(a, b, static_cast<std::size_t>(width_)) == 0) continue;
            top = std::min(top, y);
            bottom = y;
            int x0 = 0, x1 = width_ - 1;
            while (a[x0] == b[x0]) ++x0;
            while (a[x1] == b[x1]) --x1;
            left = std::min(left, x0);
            right = std::max(right, x1);
        }
        if (right < 0) left = right = top = bottom = 0;  // nothing changed: one pixel carries the delay
    }
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSE_DO_NOT;
    gcb.UserInputFlag = false;
    gcb.DelayTime = std::clamp(p.delay_cs, 0, 65535);
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType ext[4];
    EGifGCBToExtension(&gcb, ext);
    if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, ext) != GIF_OK) return fail(error, "delay");
    ColorMapObject* map = colour_map(p.palette);
    bool ok =
        map && EGifPutImageDesc(gif_, left, top, right - left + 1, bottom - top + 1, false, map) == GIF_OK;
    GifFreeMapObject(map);
    if (!ok) return fail(error, "picture");
    for (int y = top; y <= bottom; ++y) {
        auto* row = const_cast<GifPixelType*>(p.pixels.data() + static_cast<std::size_t>(y) * width_ + left);
        if (EGifPutLine(gif_, row, right - left + 1) != GIF_OK) return fail(error, "pixels");
    }
    shown_.pixels = p.pixels;
    std::memcpy(shown_.palette, p.palette, sizeof shown_.palette);
    have_shown_ = true;
    return true;
}

bool GifWriter::add(const std::vector<std::uint8_t>& pixels, const std::uint8_t palette[16][4], int delay_cs,
                    std::string& error)
{
    if (have_pending_ && pixels == pending_.pixels && same_colours(palette, pending_.palette)) {
        pending_.delay_cs += delay_cs;
        return true;
    }
    if (have_pending_ && !write(pending_, error)) return false;
    pending_.pixels = pixels;
    std::memcpy(pending_.palette, palette, sizeof pending_.palette);
    pending_.delay_cs = delay_cs;
    have_pending_ = true;
    return true;
}

bool GifWriter::finish(std::vector<std::uint8_t>& out, std::string& error)
{
    if (!have_pending_) {
        error = "no picture to write";
        return false;
    }
    if (!write(pending_, error)) return false;
    have_pending_ = false;
    int err = 0;
    int closed = EGifCloseFile(gif_, &err);
    gif_ = nullptr;
    if (closed != GIF_OK) {
        error = std::string("giflib: ") + GifErrorString(err);
        return false;
    }
    out = std::move(bytes_);
    return true;
}

}  // namespace shot
