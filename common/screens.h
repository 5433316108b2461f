// SPDX-License-Identifier: BSD-2-Clause
// The six built-in screens, as ScreenImages: character then attribute per cell, kRowBytes a
// row.  Compiled in from the drawn screens (tools/screens); shown by the lifecycle, the menu
// and the text viewer.
#pragma once

#include <cstdint>

#include "platform/pc/text_mode.h"

constexpr std::uint32_t kScreenBytes = kTextRows * kRowBytes;  // 80 x 25
constexpr int kViewerHeaderRows = 12;
constexpr std::uint32_t kViewerHeaderBytes = kViewerHeaderRows * kRowBytes;  // 80 x 12

extern const std::uint8_t title_screen[kScreenBytes];
extern const std::uint8_t menu_background_0[kScreenBytes];
extern const std::uint8_t menu_background_1[kScreenBytes];
extern const std::uint8_t menu_background_2[kScreenBytes];
extern const std::uint8_t roster_screen[kScreenBytes];
extern const std::uint8_t viewer_header[kViewerHeaderBytes];
