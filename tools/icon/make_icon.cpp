// SPDX-License-Identifier: BSD-2-Clause
// quorv-make-icon: the desktop icon, drawn at build time from the title screen as the VGA
// shows it: the first letter of the logo, at the picture's 4:3 shape, scaled sharply onto
// a black square.
//
//   quorv-make-icon OUTPUT.png SIZE
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/screens.h"
#include "platform/pc/machine.h"
#include "platform/pc/services.h"
#include "platform/picture/png_out.h"
#include "platform/picture/raster.h"
#include "platform/picture/sharp_scale.h"

namespace {

// The logo's Q with its shadow: cells 2-17 of rows 3-14 of the title screen.
constexpr int kFirstCol = 2, kCols = 16, kFirstRow = 3, kRows = 12;
constexpr int kCellW = 9, kCellH = 16;
// Room left around the letter, as a share of the icon's side.
constexpr int kMarginPercent = 6;

// Takes the frame the machine presents, as a display would.
class Capture final : public platform::Display {
public:
    void present(const platform::Frame& f) override { frame = f; }
    bool real_time() const override { return false; }
    void wait(std::optional<platform::HostClock::time_point>, bool, platform::Keystrokes&) override {}
    void close(const platform::Frame&) override {}
    platform::Frame frame;
};

}  // namespace

int main(int argc, char** argv)
{
    const int size = argc == 3 ? std::atoi(argv[2]) : 0;
    if (size < 16 || size > 1024) {
        std::fprintf(stderr, "usage: quorv-make-icon OUTPUT.png SIZE (16-1024)\n");
        return 2;
    }

    // The title as the machine shows it after a mode set: its colours are the VGA's own.
    Capture capture;
    platform::MachineConfig config;
    config.display = &capture;
    platform::machine_start(config);
    std::memcpy(text_buffer, title_screen, kScreenBytes);
    platform::machine_advance(platform::kFrameNs);
    capture.frame.cursor_visible = false;

    std::vector<std::uint32_t> picture(platform::kPicturePixels);
    platform::raster_rgba(capture.frame, {true, false}, picture.data());
    const int crop_w = kCols * kCellW, crop_h = kRows * kCellH;
    std::vector<std::uint32_t> crop(static_cast<std::size_t>(crop_w) * crop_h);
    for (int y = 0; y < crop_h; ++y)
        std::memcpy(&crop[static_cast<std::size_t>(y) * crop_w],
                    &picture[static_cast<std::size_t>(kFirstRow * kCellH + y) * platform::kPictureWidth +
                             kFirstCol * kCellW],
                    static_cast<std::size_t>(crop_w) * 4);

    // The VGA's pixels are 4:3 of 720x400 on the monitor: each is 1.35 times as tall as wide.
    const int room = size - 2 * (size * kMarginPercent / 100);
    const int shown_h = room, shown_w = crop_w * room * 400 * 4 / (crop_h * 720 * 3);
    std::vector<std::uint32_t> icon(static_cast<std::size_t>(size) * size);
    const std::uint8_t black[4] = {0, 0, 0, 255};
    std::uint32_t black_px;
    std::memcpy(&black_px, black, 4);
    std::fill(icon.begin(), icon.end(), black_px);
    platform::sharp_scale_rgba(
        crop.data(), crop_w, crop_h,
        &icon[static_cast<std::size_t>((size - shown_h) / 2) * size + (size - shown_w) / 2], shown_w, shown_h,
        size);

    std::vector<std::uint8_t> png;
    std::string error;
    if (!platform::encode_png_rgb(icon.data(), size, size, png, error)) {
        std::fprintf(stderr, "quorv-make-icon: %s\n", error.c_str());
        return 1;
    }
    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out || std::fwrite(png.data(), 1, png.size(), out) != png.size() || std::fclose(out) != 0) {
        std::fprintf(stderr, "quorv-make-icon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
