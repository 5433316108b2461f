// SPDX-License-Identifier: BSD-2-Clause
// Screen effects: retrace wait, palette fades, the background push and the farewell shake.
#pragma once

#include <cstdint>

std::int16_t wait_retrace();
std::int16_t fade_out(std::uint16_t delay);
std::int16_t fade_in(std::uint16_t delay);

std::int16_t shift_screen_left();
std::int16_t push_transition(const std::uint8_t* image);

std::int16_t shift_screen_right();
std::int16_t shake_screen();
