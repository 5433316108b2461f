// SPDX-License-Identifier: BSD-2-Clause
// The full-screen art viewer: a piece rolls onto the screen a line every 25 ms, then pages
// in a 24-row window.  The articles it passes on (article_viewers.cpp) go to their viewer.
#include "articles/articles.h"
#include "articles/roll_in.h"

namespace {
// Rows 0-23; the upward scroll takes in the blank row 24.
constexpr PagerWindow kFullScreen = {0, 24, 24, 23, false};
}  // namespace

std::int16_t view_art_article(int n)
{
    switch (viewer_handed(kArtViewer, n)) {
    case kTextViewer: view_text_article(n); break;
    case kTallViewer: view_tall_art_article(n); break;
    default: show_art(n, kFullScreen); break;
    }
    return 0;
}
