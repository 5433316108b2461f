// The six built-in screens, as ScreenImages: character then attribute per cell, 160 bytes a row.
#pragma once

#include <cstdint>

constexpr std::uint32_t kScreenBytes = 4000;        // 80 x 25
constexpr std::uint32_t kViewerHeaderBytes = 1920;  // 80 x 12

extern const std::uint8_t title_screen[kScreenBytes];
extern const std::uint8_t menu_background_0[kScreenBytes];
extern const std::uint8_t menu_background_1[kScreenBytes];
extern const std::uint8_t menu_background_2[kScreenBytes];
extern const std::uint8_t roster_screen[kScreenBytes];
extern const std::uint8_t viewer_header[kViewerHeaderBytes];
