// SPDX-License-Identifier: BSD-2-Clause
// The loaders, one per format, and the choice of loader by file name.  Each takes the whole
// file (SAUCE record included) and returns a canvas or a problem with its byte offset.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "formats/canvas.h"
#include "formats/terminal.h"

namespace formats {

struct LoadOptions {
    int columns = 0;  // the width to read at; 0 for the width the file states (see width_of)
};

// Stream formats, played onto a page as wide as the piece.
//
// ANSI: CP437 text with ANSI.SYS's escape sequences (colours, cursor moves, erases).  The
// cursor behaves as under ANSI.SYS: printing in the last column moves it straight to the
// start of the next row; LF alone also returns to column 1.  Control bytes other than TAB,
// LF, CR, SUB and ESC print as their CP437 pictures.  A stray ESC (not starting a sequence)
// is skipped, and so are DCS, OSC, APC, PM and SOS strings; sequences meant for other
// terminals are ignored.  A CSI cut by a byte that cannot be in it, or a string never
// ended, is an error at its offset.
Loaded load_ansi(std::span<const std::uint8_t> bytes, const LoadOptions& o = {}, PlayStats* stats = nullptr);
// ANSI colour numbers (SGR 30-37 order: red is 1, blue is 4) to VGA attribute colours
// (blue is 1, red is 4): bits 0 and 2 trade places.
int ansi_to_vga_colour(int ansi);

// Avatar (AVT/0): ANSI plus ^L clear, ^Y repeat and the ^V commands.
Loaded load_avatar(std::span<const std::uint8_t> bytes, const LoadOptions& o = {});
// PCBoard: text with @X<bg><fg> colour codes, @CLS@ and @POS:n@.
Loaded load_pcboard(std::span<const std::uint8_t> bytes, const LoadOptions& o = {});

// A stream format played a screen at a time, for an ANSImation's frames: the bytes up to an
// offset, then the screen as it stands: `screen_rows` rows, scrolled down with the cursor
// and back to the top when the screen is cleared.
class Playback {
public:
    Playback(std::span<const std::uint8_t> bytes, Format f, const LoadOptions& o = {}, int screen_rows = 25);
    ~Playback();
    Playback(const Playback&) = delete;
    Playback& operator=(const Playback&) = delete;

    std::size_t length() const;  // the file's own bytes, before its SAUCE record
    int width() const;
    int screen_rows() const { return screen_rows_; }
    // Plays the file up to the byte at `offset` (exclusive); false when a broken sequence
    // stops it (problem() says where).
    bool advance_to(std::size_t offset);
    const Problem& problem() const { return problem_; }
    // width() x screen_rows() cells, 2 bytes each.
    void screen(std::vector<std::uint8_t>& cells);

private:
    struct State;
    std::unique_ptr<State> state_;
    int screen_rows_;
    Problem problem_;
};

// Cell formats.
//
// BIN: the cells as video memory holds them, 2 bytes a cell; the width from SAUCE, the
// options, else 160 columns.  Bytes that are not whole rows are an error naming the width.
Loaded load_bin(std::span<const std::uint8_t> bytes, const LoadOptions& o = {});
// XBin: header, optional palette, optional font (1-32 lines, 256 or 512 glyphs), cells raw
// or compressed.
Loaded load_xbin(std::span<const std::uint8_t> bytes, const LoadOptions& o = {});
// ArtWorx: version, 64-colour palette, 8x16 font, 80-column cells; iCE colours.
Loaded load_adf(std::span<const std::uint8_t> bytes, const LoadOptions& o = {});
// iCE Draw: header with the window, run-length cells, 8x16 font and palette at the end.
Loaded load_idf(std::span<const std::uint8_t> bytes, const LoadOptions& o = {});
// TundraDraw: 24-bit colour codes and cursor positions, 80 columns.
Loaded load_tundra(std::span<const std::uint8_t> bytes, const LoadOptions& o = {});

// The format a file name calls for, by extension in any case: .bin, .xb, .adf, .idf, .tnd,
// .pcb, .avt; anything else (.ans, .asc, .nfo, .diz, group tags such as .CIA) is ANSI, as the
// field's tools take it.
Format format_of(const std::string& name);

// Loads with the loader the name calls for.  The canvas carries the SAUCE record, iCE and
// letter spacing from it (where the format itself says nothing).
Loaded load(std::span<const std::uint8_t> bytes, const std::string& name, const LoadOptions& o = {});

}  // namespace formats
