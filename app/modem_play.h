// SPDX-License-Identifier: BSD-2-Clause
// A piece played as a BBS sent it over a modem: its bytes through the ANSI interpreter onto
// the 80x25 screen at the modem's rate, in virtual time, so an ANSImation moves as it did
// and stops on its last frame.
#pragma once

#include <cstdint>

// The name under which the program reads the piece's own bytes.
constexpr char kPieceFileName[] = "piece";

// The speeds the baud key steps through, then off (the rest at once), then round again.
constexpr std::uint32_t kModemSpeeds[] = {2400, 9600, 14400, 28800, 57600, 0};
// The key that steps to the next speed.
constexpr std::uint8_t kBaudKey = 'b';

// The speed after `baud` in kModemSpeeds (after one not listed: the first).
std::uint32_t next_modem_speed(std::uint32_t baud);

// Plays the piece (file kPieceFileName, read as `name` says) at `baud` bits a second, 8 to a
// byte (0: all at once).  The baud key steps the speed while it plays; Esc or Enter leaves at
// once, and after the last byte the screen stays until one of them.  Returns the key that
// ended it.
std::uint8_t play_piece(const char* name, std::uint32_t baud);
