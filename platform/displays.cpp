// The displays by name.  A display built into this program adds its name and its opening
// here, and nowhere else.
#include "platform/displays.h"

#include "platform/terminal.h"

namespace platform {
namespace {

struct DisplayEntry {
    const char* name;
    std::unique_ptr<Display> (*open)(const DisplayOptions& options, std::string& error);
};

std::unique_ptr<Display> open_terminal(const DisplayOptions&, std::string& error)
{
    return open_terminal_display(error);
}

std::unique_ptr<Display> open_headless(const DisplayOptions&, std::string&) { return nullptr; }

static const DisplayEntry kDisplays[] = {
    // name        open
    {"terminal",   open_terminal},
    {"headless",   open_headless},
};

}  // namespace

std::vector<std::string> display_names()
{
    std::vector<std::string> names;
    for (const DisplayEntry& d : kDisplays) names.emplace_back(d.name);
    return names;
}

std::unique_ptr<Display> open_display(std::string_view name, const DisplayOptions& options, std::string& error)
{
    error.clear();
    for (const DisplayEntry& d : kDisplays)
        if (name == d.name) return d.open(options, error);
    std::string known;
    for (const DisplayEntry& d : kDisplays) known += std::string(known.empty() ? "" : ", ") + d.name;
    error = "no display '" + std::string(name) + "' (this build has " + known + ")";
    return nullptr;
}

}  // namespace platform
