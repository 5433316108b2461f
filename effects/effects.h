// SPDX-License-Identifier: BSD-2-Clause
// Screen effects: retrace wait, palette fades, the background push and the farewell shake.
// Each works through the services (the DAC, the retrace flag, video memory, delay_ms) and
// takes the virtual time the PC took.
#pragma once

#include <cstdint>

// Returns as the next vertical retrace ends, at the start of a displayed frame.
void wait_retrace();
// Saves the DAC in the work buffer, then steps it to black in 63 steps, step_ms apart.
void fade_out(std::uint16_t step_ms);
// Steps the DAC up to the palette the last fade_out saved, in 63 steps, step_ms apart.
void fade_in(std::uint16_t step_ms);

// Moves the screen one column left; the last column becomes empty (0, attribute 0).
void shift_screen_left();
// Brings a whole screen in from the right, a column a step, as the old one moves out left.
void push_transition(const std::uint8_t* image);

// Moves the screen one column right; the first column becomes empty (0, attribute 0).
void shift_screen_right();
// The farewell jolt: the screen shakes right and left and comes to rest one column left.
void shake_screen();
