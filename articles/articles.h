// SPDX-License-Identifier: BSD-2-Clause
// Articles: loading from the data file, and the three viewers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "issue/issue.h"

// The data file, by the name the program opens it under.
constexpr char kDataFileName[] = "quorv.dat";

constexpr std::int16_t kRosterArticle = issue::kRosterNumber;

// The viewers; the issue says which shows what (article_viewers.cpp).
enum : std::int16_t { kTextViewer, kArtViewer, kTallViewer, kRosterScreen };
// Whom `viewer` hands article n to: itself when the article is its own.
std::int16_t viewer_handed(int viewer, int n);

// Clears the screen and loads article n (the magazine's 1-29) into the work buffer; returns
// its row count, 0 for a number that is no article with rows.
std::uint32_t load_article(int n);

// Before the title: the issue the data file carries becomes the one shown; a data file of
// rows only leaves the magazine's.  A head that is cut short or does not read as an issue is
// the data file's damage, said as the loader says it, and the program ends.
void read_issue_of_data_file();
// The same from a head held in memory (a data file's bytes up to its rows), for a host that
// has it before the file (the page builds it in); false, nothing changed, when it is no
// issue's head.  Needs no machine.
bool show_issue_head(const std::uint8_t* head, std::size_t size);
[[noreturn]] void report_damaged_data_file();

std::int16_t view_text_article(int n);
std::int16_t view_art_article(int n);
std::int16_t view_tall_art_article(int n);
std::int16_t set_tall_mode();
