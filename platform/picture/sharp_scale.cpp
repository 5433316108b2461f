// SPDX-License-Identifier: BSD-2-Clause
// The linear step samples the whole-multiple picture at the centre of each target pixel.
// That picture is never built: its pixel i is source pixel i / whole.  All arithmetic is in
// integers, so a size that is a whole multiple copies pixels exactly.
#include "platform/picture/sharp_scale.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace platform {
namespace {

// One target coordinate's two source neighbours and the weight of the second, 0-256.
struct Tap {
    int s0, s1;
    int w;
};

// The taps along one axis: target pixel x's centre, (x + 0.5) * mid / dst, falls between
// pixels i and i + 1 of the whole-multiple picture of size mid (centres at i + 0.5).
std::vector<Tap> taps(int src, int whole, int dst, bool linear)
{
    std::vector<Tap> t(static_cast<std::size_t>(dst));
    const long long mid = static_cast<long long>(src) * whole;
    for (int x = 0; x < dst; ++x) {
        // Position in units of 1 / (2 * dst) pixel of the whole-multiple picture, less half a pixel.
        long long pos = (2LL * x + 1) * mid - dst;
        long long den = 2LL * dst;
        long long i = pos >= 0 ? pos / den : -1;
        long long rem = pos >= 0 ? pos % den : 0;
        int w = static_cast<int>((rem * 256 + den / 2) / den);
        if (!linear) {
            if (w >= 128) ++i;
            w = 0;
        }
        long long i0 = std::clamp<long long>(i, 0, mid - 1), i1 = std::clamp<long long>(i + 1, 0, mid - 1);
        if (w == 256) {
            i0 = i1;
            w = 0;
        }
        t[static_cast<std::size_t>(x)] = {static_cast<int>(i0 / whole), static_cast<int>(i1 / whole), w};
    }
    return t;
}

// a * (256 - w) + b * w per byte, rounded, two bytes at a time: each 16-bit lane holds
// at most 255 * 256 + 128, so lanes never carry into each other.
std::uint32_t blend(std::uint32_t a, std::uint32_t b, int w)
{
    if (a == b || w == 0) return a;
    const std::uint32_t wa = static_cast<std::uint32_t>(256 - w), wb = static_cast<std::uint32_t>(w);
    std::uint32_t lo = (((a & 0x00FF00FFu) * wa + (b & 0x00FF00FFu) * wb + 0x00800080u) >> 8) & 0x00FF00FFu;
    std::uint32_t hi =
        (((a >> 8) & 0x00FF00FFu) * wa + ((b >> 8) & 0x00FF00FFu) * wb + 0x00800080u) & 0xFF00FF00u;
    return lo | hi;
}

// One source row scaled across.
void scale_row(const std::uint32_t* src, const std::vector<Tap>& tx, std::uint32_t* out)
{
    for (std::size_t x = 0; x < tx.size(); ++x) out[x] = blend(src[tx[x].s0], src[tx[x].s1], tx[x].w);
}

}  // namespace

int sharp_whole(int src_w, int src_h, int dst_w, int dst_h)
{
    if (src_w <= 0 || src_h <= 0) return 1;
    return std::max(1, std::min(dst_w / src_w, dst_h / src_h));
}

SharpFit sharp_fit(int src_w, int src_h, int target_w, int target_h, int aspect_w, int aspect_h)
{
    SharpFit fit;
    if (src_w <= 0 || src_h <= 0 || target_w <= 0 || target_h <= 0) return fit;
    if (aspect_w <= 0 || aspect_h <= 0) {
        aspect_w = src_w;
        aspect_h = src_h;
    }
    // As wide as the target, unless that makes it too tall; heights and widths rounded to
    // the nearest pixel.
    long long w = target_w, h = (static_cast<long long>(target_w) * aspect_h + aspect_w / 2) / aspect_w;
    if (h > target_h) {
        h = target_h;
        w = std::min<long long>(target_w,
                                (static_cast<long long>(target_h) * aspect_w + aspect_h / 2) / aspect_h);
    }
    fit.width = static_cast<int>(w);
    fit.height = static_cast<int>(h);
    fit.x = (target_w - fit.width) / 2;
    fit.y = (target_h - fit.height) / 2;
    fit.whole = sharp_whole(src_w, src_h, fit.width, fit.height);
    return fit;
}

void sharp_scale_rgba(const std::uint32_t* src, int src_w, int src_h, std::uint32_t* dst, int dst_w,
                      int dst_h, int dst_stride)
{
    const std::size_t stride = static_cast<std::size_t>(dst_stride > 0 ? dst_stride : dst_w);
    const int whole = sharp_whole(src_w, src_h, dst_w, dst_h);
    const std::vector<Tap> tx = taps(src_w, whole, dst_w, true), ty = taps(src_h, whole, dst_h, true);
    // Each source row is scaled across once and kept while the rows below still use it;
    // an output row is one of them, or a blend of two at a seam.
    std::vector<std::uint32_t> across[2] = {std::vector<std::uint32_t>(static_cast<std::size_t>(dst_w)),
                                            std::vector<std::uint32_t>(static_cast<std::size_t>(dst_w))};
    int held[2] = {-1, -1};
    auto row_across = [&](int s) -> const std::uint32_t* {
        for (int k = 0; k < 2; ++k)
            if (held[k] == s) return across[k].data();
        int k = held[0] < held[1] ? 0 : 1;  // the rows come in order: drop the older one
        scale_row(src + static_cast<std::size_t>(s) * src_w, tx, across[k].data());
        held[k] = s;
        return across[k].data();
    };
    for (int y = 0; y < dst_h; ++y) {
        const Tap& v = ty[static_cast<std::size_t>(y)];
        std::uint32_t* out = dst + static_cast<std::size_t>(y) * stride;
        const std::uint32_t* a = row_across(v.s0);
        if (v.w == 0 || v.s0 == v.s1) {
            std::memcpy(out, a, static_cast<std::size_t>(dst_w) * 4);
            continue;
        }
        const std::uint32_t* b = row_across(v.s1);
        a = row_across(v.s0);
        for (int x = 0; x < dst_w; ++x) out[x] = blend(a[x], b[x], v.w);
    }
}

void sharp_scale_indices(const std::uint8_t* src, int src_w, int src_h, std::uint8_t* dst, int dst_w,
                         int dst_h)
{
    const int whole = sharp_whole(src_w, src_h, dst_w, dst_h);
    const std::vector<Tap> tx = taps(src_w, whole, dst_w, false), ty = taps(src_h, whole, dst_h, false);
    for (int y = 0; y < dst_h; ++y) {
        const std::uint8_t* row = src + static_cast<std::size_t>(ty[static_cast<std::size_t>(y)].s0) * src_w;
        std::uint8_t* out = dst + static_cast<std::size_t>(y) * dst_w;
        for (int x = 0; x < dst_w; ++x) out[x] = row[tx[static_cast<std::size_t>(x)].s0];
    }
}

}  // namespace platform
