// SPDX-License-Identifier: BSD-2-Clause
// A piece or a pack opened in the page: the page reads the files (dropped, picked, or fetched
// from the same site; a ZIP's members inflated by the browser) and hands them over one at a
// time, between its own asynchronous reads, while the program sleeps; the issue is built here
// as `quorv FILE|DIR|ARCHIVE` builds it (app/open_art.h), with the packs' own bounds.  The
// exports it calls are in web_art.cpp; what is built waits in web_art_take().
#pragma once

#include "app/open_art.h"

// The art the page has finished opening and not yet shown, taken once.
bool web_art_take(OpenedArt& art);
