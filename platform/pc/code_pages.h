// SPDX-License-Identifier: BSD-2-Clause
// The DOS code pages a font may be drawn for, as Unicode: what a display that shows
// characters (a terminal) shows for a screen byte under a font of that code page.
#pragma once

#include <cstdint>

namespace platform {

// Whether the code page has a table here: 437, and 737, 775, 850, 852, 855, 857, 858,
// 860-863, 865, 866 and 869.
bool code_page_known(int number);

// The character byte b shows under a font for the code page: CP437's for 00h-7Fh, for a
// page without a table, and where the page has no printable character.
char32_t code_page_to_unicode(int number, std::uint8_t b);

}  // namespace platform
