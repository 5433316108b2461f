// SPDX-License-Identifier: BSD-2-Clause
// Rows of the loaded article, as the viewers read them from the work buffer.
#pragma once

#include <cstdint>

// Row k of the loaded article.
const std::uint8_t* article_row(std::uint32_t k);

// Writes row k into a screen row cell by cell through the BIOS: cursor, then one cell.
void write_article_row(std::uint8_t screen_row, std::uint32_t k);
