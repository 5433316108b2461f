// SPDX-License-Identifier: BSD-2-Clause
// A picture is written once the next one shows that it has changed, so identical pictures
// merge into one longer delay.  A picture with the same colours as the one before is
// written as the rectangle of pixels that changed; a new palette is a whole picture.  A delay
// longer than a GIF frame holds goes on in frames that redraw one pixel as it was.  The
// animation loops (the NETSCAPE2.0 extension, count 0).
#include "tools/quorv_shot/gif_out.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

namespace shot {
namespace {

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

int GifWriter::output(GifFileType* gif, const std::uint8_t* data, int length)
{
    auto* self = static_cast<GifWriter*>(gif->UserData);
    if (!self->write_error_.empty()) return 0;
    std::span<const std::uint8_t> bytes(data, static_cast<std::size_t>(length));
    return self->file_.write(bytes, self->write_error_) ? length : 0;
}

bool GifWriter::fail(std::string& error, const char* step)
{
    if (!write_error_.empty())
        error = write_error_;
    else
        error = std::string("giflib: ") + step + ": " + (gif_ ? GifErrorString(gif_->Error) : "cannot start");
    file_.abandon();
    return false;
}

bool GifWriter::open(const std::string& path, std::string& error) { return file_.open(path, error); }

bool GifWriter::start(const Picture& first, std::string& error)
{
    int err = 0;
    gif_ = EGifOpen(this, output, &err);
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

// One GIF frame: the rectangle r of p, shown for delay_cs.
bool GifWriter::put(const Picture& p, const Rect& r, int delay_cs, std::string& error)
{
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSE_DO_NOT;
    gcb.UserInputFlag = false;
    gcb.DelayTime = delay_cs;
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType ext[4];
    EGifGCBToExtension(&gcb, ext);
    if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, ext) != GIF_OK) return fail(error, "delay");
    ColorMapObject* map = colour_map(p.palette);
    bool ok = map && EGifPutImageDesc(gif_, r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1, false,
                                      map) == GIF_OK;
    GifFreeMapObject(map);
    if (!ok) return fail(error, "picture");
    for (int y = r.top; y <= r.bottom; ++y) {
        auto* row =
            const_cast<GifPixelType*>(p.pixels.data() + static_cast<std::size_t>(y) * width_ + r.left);
        if (EGifPutLine(gif_, row, r.right - r.left + 1) != GIF_OK) return fail(error, "pixels");
    }
    return true;
}

bool GifWriter::write(const Picture& p, std::string& error)
{
    if (!gif_ && !start(p, error)) return false;
    // The rectangle to draw: everything, or what changed since the picture before.
    Rect r{0, 0, width_ - 1, height_ - 1};
    if (have_shown_ && same_colours(p.palette, shown_.palette)) {
        r = {width_, height_, -1, -1};
        for (int y = 0; y < height_; ++y) {
            const std::uint8_t* a = p.pixels.data() + static_cast<std::size_t>(y) * width_;
            const std::uint8_t* b = shown_.pixels.data() + static_cast<std::size_t>(y) * width_;
            if (std::memcmp(a, b, static_cast<std::size_t>(width_)) == 0) continue;
            r.top = std::min(r.top, y);
            r.bottom = y;
            int x0 = 0, x1 = width_ - 1;
            while (a[x0] == b[x0]) ++x0;
            while (a[x1] == b[x1]) --x1;
            r.left = std::min(r.left, x0);
            r.right = std::max(r.right, x1);
        }
        if (r.right < 0) r = {0, 0, 0, 0};  // nothing changed: one pixel carries the delay
    }
    // A delay past what one frame holds goes on in frames of one pixel redrawn as it was.
    std::int64_t left = std::max<std::int64_t>(p.delay_cs, 0);
    do {
        const std::int64_t delay = std::min(left, kMaxGifDelayCs);
        if (!put(p, r, static_cast<int>(delay), error)) return false;
        left -= delay;
        r = {0, 0, 0, 0};
    } while (left > 0);
    shown_.pixels = p.pixels;
    std::memcpy(shown_.palette, p.palette, sizeof shown_.palette);
    have_shown_ = true;
    return true;
}

bool GifWriter::add(const std::vector<std::uint8_t>& pixels, const std::uint8_t palette[16][4],
                    std::int64_t delay_cs, std::string& error)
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

bool GifWriter::finish(std::string& error)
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
        error = write_error_.empty() ? std::string("giflib: ") + GifErrorString(err) : write_error_;
        file_.abandon();
        return false;
    }
    return file_.commit(error);
}

}  // namespace shot
