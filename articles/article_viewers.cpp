// SPDX-License-Identifier: BSD-2-Clause
// Which viewer shows which article, in one place, in the order the calls go: the menu hands
// an item's article to its menu's viewer, and a viewer passes the articles that are not its
// own on to the viewer that shows them.
#include "articles/articles.h"

namespace {

constexpr std::int16_t kArtMenu = 1;  // TOP 20 ANSIS: its items are the art pieces and their notes

// The articles a viewer passes on: the art viewer's notes (4) are prose and its tall piece
// (17) needs 80x50; the text viewer's article 99 is the built-in roster screen.
struct Handover {
    std::int16_t viewer;
    std::int16_t article;
    std::int16_t to;
};
// clang-format off
static const Handover kHandovers[] = {
    // viewer       article          to
    {kArtViewer,    4,               kTextViewer},
    {kArtViewer,    17,              kTallViewer},
    {kTextViewer,   kRosterArticle,  kRosterScreen},
};
// clang-format on

}  // namespace

// The art menu's items go to the art viewer, the other menus' to the text viewer.
std::int16_t menu_viewer(int menu) { return menu == kArtMenu ? kArtViewer : kTextViewer; }

std::int16_t viewer_handed(int viewer, int n)
{
    for (const Handover& h : kHandovers)
        if (h.viewer == viewer && h.article == n) return h.to;
    return static_cast<std::int16_t>(viewer);
}
