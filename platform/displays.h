// The displays this build has, by name: the one place the host's entry finds a display and
// the one place a new display adds itself.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display.h"

namespace platform {

// What the command line says about the display.  Each display reads what concerns it.
struct DisplayOptions {
};

// The display names this build knows, the default first.  "headless" is always among them.
std::vector<std::string> display_names();

// Opens the display of that name.  "headless" is no display at all: null with no error (the
// machine then runs in free virtual time).  Null with a one-line reason when the name is
// unknown or the display cannot be opened.
std::unique_ptr<Display> open_display(std::string_view name, const DisplayOptions& options, std::string& error);

}  // namespace platform
