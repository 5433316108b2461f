// SPDX-License-Identifier: BSD-2-Clause
// Which viewer shows which article, as the issue says, in the order the calls go: the menu
// hands an item's article to the art viewer when it is art (flat or tall), else to the text
// viewer, and a viewer passes the articles that are not its own on to the viewer that shows
// them: the art viewer its prose and its tall pieces, the text viewer the roster.
#include "articles/articles.h"
#include "common/contents.h"

std::int16_t viewer_handed(int viewer, int n)
{
    const issue::Article* a = numbered_article(n);
    if (viewer == kTextViewer) return a && a->viewer == issue::Viewer::kRoster ? kRosterScreen : kTextViewer;
    if (viewer == kArtViewer && a && a->viewer == issue::Viewer::kText) return kTextViewer;
    if (viewer == kArtViewer && a && a->viewer == issue::Viewer::kTall) return kTallViewer;
    return static_cast<std::int16_t>(viewer);
}
