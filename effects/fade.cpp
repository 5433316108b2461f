// SPDX-License-Identifier: BSD-2-Clause
// Retrace wait and palette fades: the DAC is stepped to black and back, one unit per
// component per step, so a new screen can come up through the fade.
#include "common/work_buffer.h"
#include "effects/effects.h"
#include "platform/pc/services.h"

namespace {
constexpr int kFadeSteps = 63;  // no 6-bit component is above 63
}

// Returns just after the end of a vertical retrace, at the start of a displayed frame.
// Called during a retrace, it returns as soon as that retrace ends.
void wait_retrace()
{
    while (!retrace_active()) {}
    while (retrace_active()) {}
}

void fade_out(std::uint16_t step_ms)
{
    std::uint8_t working[kDacBytes];
    std::uint8_t* saved = work_buffer().savedPalette;
    dac_read_all(saved);
    for (int i = 0; i < kDacBytes; ++i) working[i] = saved[i];
    wait_retrace();
    for (int step = 0; step < kFadeSteps; ++step) {
        for (int i = 0; i < kDacBytes; ++i)
            if (working[i] > 0) --working[i];
        dac_write_all(working);
        delay_ms(step_ms);
    }
}

// Brings each component up to the palette saved by the last fade-out; never lowers one.
void fade_in(std::uint16_t step_ms)
{
    std::uint8_t working[kDacBytes];
    const std::uint8_t* saved = work_buffer().savedPalette;
    dac_read_all(working);
    wait_retrace();
    for (int step = 0; step < kFadeSteps; ++step) {
        for (int i = 0; i < kDacBytes; ++i)
            if (working[i] < saved[i]) ++working[i];
        dac_write_all(working);
        delay_ms(step_ms);
    }
}
