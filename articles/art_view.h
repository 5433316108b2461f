// The scroll-in and paging shared by the full-screen and the tall art viewers, which differ
// only in the size of their window and scroll regions.
#pragma once

#include <cstdint>

struct ArtWindow {
    std::uint32_t rows;          // article rows shown at once
    std::uint8_t up_bottom;      // last screen row of the upward scroll (scroll-in, PgDn)
    std::uint8_t down_bottom;    // last screen row of the downward scroll (PgUp)
};

// Loads article n, rolls it in from the bottom, and pages through it until Enter or Esc.
void show_art(int n, const ArtWindow& window);
