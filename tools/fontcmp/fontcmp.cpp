// SPDX-License-Identifier: BSD-2-Clause
// quorv-fontcmp: holds the compiled-in font table against the fonts of a VGA BIOS ROM image
// and prints, in Markdown, every glyph where they differ, the two drawn side by side.
//
//   quorv-fontcmp /usr/share/vgabios/vgabios.bin
//
// Exit code 0 when the comparison was made (whatever it found), 1 when the ROM cannot be
// read or its font tables cannot be found.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/picture/vga_font.h"
#include "tools/fontcmp/rom_fonts.h"

namespace {

void draw_pair(const std::uint8_t* ours, const std::uint8_t* rom, int height)
{
    std::printf("```\n");
    for (int y = 0; y < height; ++y) {
        std::string line;
        for (int x = 0; x < 8; ++x) line += (ours[y] << x) & 0x80 ? '#' : '.';
        line += "   ";
        for (int x = 0; x < 8; ++x) line += (rom[y] << x) & 0x80 ? '#' : '.';
        std::printf("%s\n", line.c_str());
    }
    std::printf("```\n");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: quorv-fontcmp ROM-IMAGE\n");
        return 2;
    }
    std::vector<std::uint8_t> rom;
    if (!fontcmp::read_whole_file(argv[1], rom)) {
        std::fprintf(stderr, "quorv-fontcmp: cannot read %s\n", argv[1]);
        return 1;
    }
    struct {
        const char* name;
        const std::uint8_t* ours;
        int height;
    } fonts[] = {{"8x16", &platform::vga_font_8x16[0][0], 16}, {"8x8", &platform::vga_font_8x8[0][0], 8}};
    for (const auto& f : fonts) {
        long at = fontcmp::find_font_table(rom, f.height);
        if (at < 0) {
            std::fprintf(stderr, "quorv-fontcmp: %s has no single %s font table\n", argv[1], f.name);
            return 1;
        }
        const std::uint8_t* theirs = rom.data() + at;
        std::vector<int> codes = fontcmp::differing_glyphs(f.ours, theirs, f.height);
        std::printf("### %s: %zu of 256 glyphs differ (ROM table at offset %lXh)\n\n", f.name, codes.size(),
                    at);
        if (!codes.empty()) {
            std::printf("Codes:");
            for (int c : codes) std::printf(" %02X", c);
            std::printf("\n\n");
        }
        for (int c : codes) {
            std::printf("%02Xh, ours (left) and the ROM's:\n\n", c);
            draw_pair(f.ours + c * f.height, theirs + c * f.height, f.height);
            std::printf("\n");
        }
    }
    return 0;
}
