// SPDX-License-Identifier: BSD-2-Clause
// The entry of the browser build: the page has put the data file it fetched into the
// program's file system as quorv.dat (or found none), and calls this once the program is
// loaded.  It sets up the emulated PC with the browser's display, runs the reader as the
// native entry does, and tells the page how the program ended.
#include <memory>

#include "app/lifecycle.h"
#include "platform/pc/machine.h"
#include "platform/web/web_display.h"

extern "C" void quorv_page_ended(int code);

int main()
{
    // The display outlives the run: the page keeps showing the last frame.
    static std::unique_ptr<platform::Display> display = platform::open_web_display();
    platform::MachineConfig config;
    config.display = display.get();
    int code = platform::machine_run(config, [] { quorv_main(); });
    quorv_page_ended(code);
    return code;
}
