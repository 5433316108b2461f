// SPDX-License-Identifier: BSD-2-Clause
// The page the stream formats (ANSI, Avatar, PCBoard) are played onto: a DOS screen as wide
// as the piece, with no bottom, on which a cursor prints, moves and erases.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/canvas.h"

namespace formats {

// What playing a file cost, for the tests that hold it in proportion to the file.
struct PlayStats {
    long long rows_erased = 0;  // rows blanked whole by erasing in display
};

// A fill of whole rows with blanks in one attribute, made by an erase in display: rows past
// `edge` (erase below) or rows before it (erase above).  `time` counts fills in order.
struct Fill {
    int edge;
    std::uint32_t time;
    std::uint8_t attr;
};

// Erasing in display does not touch the rows it covers: it records a fill, and a row takes
// the latest fill that covers it when it is next written or when the page is done.  Each
// erase thus costs the same however long the page is, and each row is blanked at most once
// for every time it is written, so a file of many erases plays in time linear in its length
// (blanking every row at once made a 1 MB file that erases 65,535 rows again and again take
// minutes).
//
// A fill that covers everything an older fill of the same direction covered makes the older
// one useless, so each direction keeps a stack ordered by time in which every fill covers
// rows the ones above it do not: `below` has edges rising to the top, `above` edges falling.
// The fills covering a row are then a run from the bottom of each stack, and the latest of
// them sits at the run's top.
class Page {
public:
    Page(int width, int most_rows, PlayStats* stats) : width_(width), most_rows_(most_rows), stats_(stats) {}

    int width() const { return width_; }
    int most_rows() const { return most_rows_; }
    int rows() const { return static_cast<int>(stamp_.size()); }

    int row = 0;
    int col = 0;  // 0 to width-1; printing in the last column moves the cursor to the next row
    int saved_row = 0, saved_col = 0;
    int drawn = 0;  // rows up to the last one a character was printed on
    std::uint8_t attr = kBlankAttr;

    // Prints at the cursor and moves it on.  False when the row is past the page's depth.
    // Inline: it is the work of almost every byte of a file.
    bool print(std::uint8_t ch)
    {
        if (row >= most_rows_) return false;
        if (row >= rows()) ensure(row);
        if (stamp_[row] != fills_) bring_up_to_date(row);
        std::uint8_t* p = at(row, col);
        p[0] = ch;
        p[1] = attr;
        if (drawn <= row) drawn = row + 1;
        if (++col == width_) {
            col = 0;
            ++row;
        }
        return true;
    }
    // Erases columns from..to of row r in the current attribute, if the page has that row.
    void erase(int r, int from, int to);
    // Erases every row past r (below) or before r (above) that the page has.
    void erase_rows(int r, bool below);
    // Row r's cells as they now stand (r below rows()), every fill made so far applied.
    const std::uint8_t* row_cells(int r)
    {
        bring_up_to_date(r);
        return at(r, 0);
    }
    // Empties the page and homes the cursor, as a clear screen does.
    void clear();
    // The finished cells, every fill applied, as deep as the last row drawn.
    std::vector<std::uint8_t> finish();

private:
    std::uint8_t* at(int r, int c) { return &cells_[(static_cast<std::size_t>(r) * width_ + c) * 2]; }
    void bring_up_to_date(int r);
    void fill_row(int r, int from, int to, std::uint8_t a);
    void ensure(int r);

    int width_;
    int most_rows_;
    PlayStats* stats_;
    std::vector<std::uint8_t> cells_;
    std::vector<std::uint32_t> stamp_;  // per row: the fill count when it was last brought up to date
    std::vector<Fill> below_, above_;
    std::uint32_t fills_ = 0;
};

}  // namespace formats
