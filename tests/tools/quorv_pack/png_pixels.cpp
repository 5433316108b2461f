// SPDX-License-Identifier: BSD-2-Clause
// A small inflater and PNG reader, enough for ansilove's output, so the tests need no image
// library: the build machine has only the compiler, CMake and GoogleTest.
#include "png_pixels.h"

#include <algorithm>
#include <cstring>

namespace pngtest {
namespace {

struct Bits {
    std::span<const std::uint8_t> in;
    std::size_t pos = 0;
    std::uint32_t buf = 0;
    int count = 0;
    bool overrun = false;

    std::uint32_t take(int n)
    {
        while (count < n) {
            if (pos >= in.size()) {
                overrun = true;
                return 0;
            }
            buf |= static_cast<std::uint32_t>(in[pos++]) << count;
            count += 8;
        }
        std::uint32_t v = buf & ((1u << n) - 1);
        buf >>= n;
        count -= n;
        return v;
    }
};

// A canonical Huffman code: how many codes of each length, and the symbols in code order.
struct Code {
    std::uint16_t per_length[16] = {};
    std::uint16_t symbols[320] = {};
};

void build(Code& c, const std::uint8_t* lengths, int n)
{
    std::memset(c.per_length, 0, sizeof c.per_length);
    for (int i = 0; i < n; ++i) ++c.per_length[lengths[i]];
    c.per_length[0] = 0;
    std::uint16_t start[16] = {};
    for (int len = 1; len < 16; ++len) start[len] = start[len - 1] + c.per_length[len - 1];
    for (int i = 0; i < n; ++i)
        if (lengths[i]) c.symbols[start[lengths[i]]++] = static_cast<std::uint16_t>(i);
}

// Codes are read most significant bit first, one bit at a time, against the first code of
// each length.
int decode(Bits& b, const Code& c)
{
    int code = 0, first = 0, index = 0;
    for (int len = 1; len < 16; ++len) {
        code |= static_cast<int>(b.take(1));
        if (b.overrun) return -1;
        int n = c.per_length[len];
        if (code - first < n) return c.symbols[index + code - first];
        index += n;
        first = (first + n) << 1;
        code <<= 1;
    }
    return -1;
}

// Length and distance codes: the base value and how many extra bits follow (RFC 1951 3.2.5).
struct LengthCode {
    std::uint16_t base;
    std::uint8_t extra;
};
static const LengthCode kLengths[] = {
    {3, 0},  {4, 0},  {5, 0},  {6, 0},   {7, 0},   {8, 0},   {9, 0},   {10, 0},  {11, 1},  {13, 1},
    {15, 1}, {17, 1}, {19, 2}, {23, 2},  {27, 2},  {31, 2},  {35, 3},  {43, 3},  {51, 3},  {59, 3},
    {67, 4}, {83, 4}, {99, 4}, {115, 4}, {131, 5}, {163, 5}, {195, 5}, {227, 5}, {258, 0},
};
static_assert(sizeof kLengths / sizeof kLengths[0] == 29);
static const LengthCode kDistances[] = {
    {1, 0},     {2, 0},     {3, 0},     {4, 0},      {5, 1},      {7, 1},      {9, 2},     {13, 2},
    {17, 3},    {25, 3},    {33, 4},    {49, 4},     {65, 5},     {97, 5},     {129, 6},   {193, 6},
    {257, 7},   {385, 7},   {513, 8},   {769, 8},    {1025, 9},   {1537, 9},   {2049, 10}, {3073, 10},
    {4097, 11}, {6145, 11}, {8193, 12}, {12289, 12}, {16385, 13}, {24577, 13},
};
static_assert(sizeof kDistances / sizeof kDistances[0] == 30);

bool inflate_block(Bits& b, const Code& lit, const Code& dist, std::vector<std::uint8_t>& out)
{
    for (;;) {
        int sym = decode(b, lit);
        if (sym < 0) return false;
        if (sym < 256) {
            out.push_back(static_cast<std::uint8_t>(sym));
            continue;
        }
        if (sym == 256) return true;
        sym -= 257;
        if (sym >= 29) return false;
        std::size_t len = kLengths[sym].base + b.take(kLengths[sym].extra);
        int d = decode(b, dist);
        if (d < 0 || d >= 30) return false;
        std::size_t back = kDistances[d].base + b.take(kDistances[d].extra);
        if (b.overrun || back > out.size()) return false;
        for (std::size_t i = 0; i < len; ++i) out.push_back(out[out.size() - back]);
    }
}

bool read_dynamic(Bits& b, Code& lit, Code& dist)
{
    static const std::uint8_t kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    int nlit = static_cast<int>(b.take(5)) + 257;
    int ndist = static_cast<int>(b.take(5)) + 1;
    int ncode = static_cast<int>(b.take(4)) + 4;
    std::uint8_t lengths[320] = {};
    for (int i = 0; i < ncode; ++i) lengths[kOrder[i]] = static_cast<std::uint8_t>(b.take(3));
    Code lencode;
    build(lencode, lengths, 19);
    int i = 0;
    while (i < nlit + ndist) {
        int sym = decode(b, lencode);
        if (sym < 0) return false;
        if (sym < 16) {
            lengths[i++] = static_cast<std::uint8_t>(sym);
            continue;
        }
        std::uint8_t value = 0;
        int repeat;
        if (sym == 16) {
            if (i == 0) return false;
            value = lengths[i - 1];
            repeat = 3 + static_cast<int>(b.take(2));
        } else if (sym == 17) {
            repeat = 3 + static_cast<int>(b.take(3));
        } else {
            repeat = 11 + static_cast<int>(b.take(7));
        }
        if (i + repeat > nlit + ndist) return false;
        while (repeat--) lengths[i++] = value;
    }
    build(lit, lengths, nlit);
    build(dist, lengths + nlit, ndist);
    return !b.overrun;
}

std::uint32_t be32(const std::uint8_t* p)
{
    return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
           (static_cast<std::uint32_t>(p[2]) << 8) | p[3];
}

int paeth(int a, int b, int c)
{
    int p = a + b - c;
    int pa = p > a ? p - a : a - p;
    int pb = p > b ? p - b : b - p;
    int pc = p > c ? p - c : c - p;
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

}  // namespace

// The inflated bytes of a zlib stream (RFC 1950 around RFC 1951).
static bool inflate_zlib(std::span<const std::uint8_t> in, std::vector<std::uint8_t>& out)
{
    if (in.size() < 2 || (in[0] & 0x0F) != 8 || ((in[0] << 8) | in[1]) % 31 != 0) return false;
    Bits b{in.subspan(2)};
    bool last = false;
    while (!last) {
        last = b.take(1) != 0;
        std::uint32_t type = b.take(2);
        if (b.overrun) return false;
        if (type == 0) {
            b.buf = 0;
            b.count = 0;
            if (b.pos + 4 > b.in.size()) return false;
            std::size_t len = b.in[b.pos] | (b.in[b.pos + 1] << 8);
            b.pos += 4;
            if (b.pos + len > b.in.size()) return false;
            out.insert(out.end(), b.in.begin() + static_cast<std::ptrdiff_t>(b.pos),
                       b.in.begin() + static_cast<std::ptrdiff_t>(b.pos + len));
            b.pos += len;
        } else if (type == 1) {
            std::uint8_t lengths[320];
            int i = 0;
            for (; i < 144; ++i) lengths[i] = 8;
            for (; i < 256; ++i) lengths[i] = 9;
            for (; i < 280; ++i) lengths[i] = 7;
            for (; i < 288; ++i) lengths[i] = 8;
            Code lit, dist;
            build(lit, lengths, 288);
            for (i = 0; i < 30; ++i) lengths[i] = 5;
            build(dist, lengths, 30);
            if (!inflate_block(b, lit, dist, out)) return false;
        } else if (type == 2) {
            Code lit, dist;
            if (!read_dynamic(b, lit, dist) || !inflate_block(b, lit, dist, out)) return false;
        } else {
            return false;
        }
    }
    return true;
}

bool decode_png(std::span<const std::uint8_t> png, Image& out, std::string& error)
{
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (png.size() < 8 || std::memcmp(png.data(), kSignature, 8) != 0) {
        error = "not a PNG file";
        return false;
    }
    std::uint32_t width = 0, height = 0;
    int depth = 0, type = -1;
    std::vector<std::uint32_t> palette;
    std::vector<std::uint8_t> compressed;
    std::size_t at = 8;
    while (at + 12 <= png.size()) {
        std::uint32_t len = be32(&png[at]);
        const std::uint8_t* tag = &png[at + 4];
        const std::uint8_t* data = &png[at + 8];
        if (at + 12 + len > png.size()) break;
        if (std::memcmp(tag, "IHDR", 4) == 0 && len >= 13) {
            width = be32(data);
            height = be32(data + 4);
            depth = data[8];
            type = data[9];
            if (data[12] != 0) {
                error = "interlaced PNG";
                return false;
            }
        } else if (std::memcmp(tag, "PLTE", 4) == 0) {
            for (std::uint32_t i = 0; i + 2 < len; i += 3)
                palette.push_back((static_cast<std::uint32_t>(data[i]) << 16) | (data[i + 1] << 8) |
                                  data[i + 2]);
        } else if (std::memcmp(tag, "IDAT", 4) == 0) {
            compressed.insert(compressed.end(), data, data + len);
        } else if (std::memcmp(tag, "IEND", 4) == 0) {
            break;
        }
        at += 12 + len;
    }
    int channels;
    if (type == 3 && (depth == 1 || depth == 2 || depth == 4 || depth == 8))
        channels = 1;
    else if (type == 2 && depth == 8)
        channels = 3;
    else if (type == 6 && depth == 8)
        channels = 4;
    else {
        error = "unsupported PNG type " + std::to_string(type) + " depth " + std::to_string(depth);
        return false;
    }
    std::vector<std::uint8_t> raw;
    if (!inflate_zlib(compressed, raw)) {
        error = "damaged image data";
        return false;
    }
    std::size_t stride = (static_cast<std::size_t>(width) * channels * depth + 7) / 8;
    std::size_t step = std::max<std::size_t>(1, static_cast<std::size_t>(channels * depth / 8));
    if (raw.size() < height * (stride + 1)) {
        error = "image data too short";
        return false;
    }
    out.width = width;
    out.height = height;
    out.rgb.assign(static_cast<std::size_t>(width) * height, 0);
    std::vector<std::uint8_t> prev(stride, 0), line(stride);
    for (std::uint32_t y = 0; y < height; ++y) {
        const std::uint8_t* src = &raw[y * (stride + 1)];
        int filter = src[0];
        for (std::size_t i = 0; i < stride; ++i) {
            int a = i >= step ? line[i - step] : 0;
            int b = prev[i];
            int c = i >= step ? prev[i - step] : 0;
            int pred = 0;
            switch (filter) {
            case 0: pred = 0; break;
            case 1: pred = a; break;
            case 2: pred = b; break;
            case 3: pred = (a + b) / 2; break;
            case 4: pred = paeth(a, b, c); break;
            default: error = "bad filter"; return false;
            }
            line[i] = static_cast<std::uint8_t>(src[1 + i] + pred);
        }
        for (std::uint32_t x = 0; x < width; ++x) {
            std::uint32_t px;
            if (channels == 1) {
                std::size_t bit = static_cast<std::size_t>(x) * depth;
                int index = (line[bit / 8] >> (8 - depth - bit % 8)) & ((1 << depth) - 1);
                if (static_cast<std::size_t>(index) >= palette.size()) {
                    error = "palette index out of range";
                    return false;
                }
                px = palette[index];
            } else {
                const std::uint8_t* p = &line[static_cast<std::size_t>(x) * channels];
                px = (static_cast<std::uint32_t>(p[0]) << 16) | (p[1] << 8) | p[2];
            }
            out.rgb[static_cast<std::size_t>(y) * width + x] = px;
        }
        prev = line;
    }
    return true;
}

}  // namespace pngtest
