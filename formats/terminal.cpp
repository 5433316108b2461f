// SPDX-License-Identifier: BSD-2-Clause
// The page of the stream formats: printing, erasing and the deferred fills.
#include "formats/terminal.h"

#include <algorithm>

namespace formats {
namespace {

bool covers_below(const Fill& f, int r) { return r > f.edge; }
bool covers_above(const Fill& f, int r) { return r < f.edge; }

// The latest fill in the stack that covers row r, or none.
const Fill* latest(const std::vector<Fill>& stack, bool (*covers)(const Fill&, int), int r)
{
    auto first_not =
        std::partition_point(stack.begin(), stack.end(), [&](const Fill& f) { return covers(f, r); });
    return first_not == stack.begin() ? nullptr : &*(first_not - 1);
}

}  // namespace

void Page::bring_up_to_date(int r)
{
    if (stamp_[r] == fills_) return;
    const Fill* b = latest(below_, covers_below, r);
    const Fill* a = latest(above_, covers_above, r);
    const Fill* f = !a || (b && b->time > a->time) ? b : a;
    if (f && f->time > stamp_[r]) {
        fill_row(r, 0, width_ - 1, f->attr);
        if (stats_) ++stats_->rows_erased;
    }
    stamp_[r] = fills_;
}

void Page::fill_row(int r, int from, int to, std::uint8_t a)
{
    for (int c = from; c <= to; ++c) {
        at(r, c)[0] = kBlankChar;
        at(r, c)[1] = a;
    }
}

void Page::ensure(int r)
{
    if (rows() > r) return;
    std::size_t cells = static_cast<std::size_t>(r + 1) * width_;
    std::size_t from = cells_.size();
    cells_.resize(cells * 2);
    for (std::size_t i = from; i < cells_.size(); i += 2) {
        cells_[i] = kBlankChar;
        cells_[i + 1] = kBlankAttr;
    }
    stamp_.resize(static_cast<std::size_t>(r) + 1, fills_);  // no earlier fill reaches a row made after it
}

// Erasing paints spaces in the current colours, as a DOS screen does, but only on rows the
// page already has: an erase never makes the picture longer on its own.
void Page::erase(int r, int from, int to)
{
    if (r >= rows()) return;
    bring_up_to_date(r);
    fill_row(r, from, to, attr);
}

void Page::erase_rows(int r, bool is_below)
{
    int edge = is_below ? r : std::min(r, rows());
    if (is_below ? edge + 1 >= rows() : edge <= 0) return;
    std::vector<Fill>& stack = is_below ? below_ : above_;
    while (!stack.empty() && (is_below ? stack.back().edge >= edge : stack.back().edge <= edge))
        stack.pop_back();
    stack.push_back({edge, ++fills_, attr});
}

void Page::clear()
{
    cells_.clear();
    stamp_.clear();
    below_.clear();
    above_.clear();
    drawn = 0;
    row = 0;
    col = 0;
}

std::vector<std::uint8_t> Page::finish()
{
    ensure(std::max(0, drawn - 1));
    for (int r = 0; r < drawn; ++r) bring_up_to_date(r);
    cells_.resize(static_cast<std::size_t>(drawn) * width_ * 2);
    return std::move(cells_);
}

}  // namespace formats
