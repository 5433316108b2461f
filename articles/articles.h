// SPDX-License-Identifier: BSD-2-Clause
// Articles: loading from the data file, and the three viewers.
#pragma once

#include <cstdint>

#include "articles/article_table.h"

constexpr std::int16_t kRosterArticle = 99;

// Clears the screen and loads article n (1-29) into the work buffer; returns its row count.
std::uint32_t load_article(int n);

std::int16_t view_text_article(int n);
std::int16_t view_art_article(int n);
std::int16_t view_tall_art_article(int n);
std::int16_t set_tall_mode();
