// SPDX-License-Identifier: BSD-2-Clause
// The entry of the browser build, called by the page as soon as the program has loaded,
// while the page still fetches the data file (the reader waits for it only when it first
// opens it).  It sets up the emulated PC with the browser's display, runs the reader as the
// native entry does, tells the page what the screen says whenever the reader waits for a
// key, and how the program ended.  An article number as the argument (a link into the
// magazine) types the reader's keys from its title to that article.
#include <cstdlib>
#include <emscripten.h>
#include <memory>
#include <string>

#include "app/lifecycle.h"
#include "app/web_view.h"
#include "common/contents.h"
#include "issue/built_in.h"
#include "platform/pc/machine.h"
#include "platform/web/web_display.h"

extern "C" {
void quorv_page_ended(int code);
// The screen's text, what to announce, where the reader is (place 0 title, 1 menu, 2 article
// with its number and name, 3 ended), and the text layer: its heading, its note, its lines
// and its items, each group a line apiece after a count, and the highlighted item.
void quorv_page_rest(const char* text, const char* say, int place, int article, int rows, const char* name,
                     const char* layer, int current);

// The bytes of the data file that the reader's article table reaches (an issue's own head
// and its rows): the page reads no further.
EMSCRIPTEN_KEEPALIVE double quorv_web_data_bytes()
{
    return static_cast<double>(issue::kBuiltInRowsAt) + static_cast<double>(shown_index().rows) * kRowBytes;
}

// Whether a link to article n leads anywhere: some menu item opens it.
EMSCRIPTEN_KEEPALIVE int quorv_web_has_article(int n) { return keys_to_article(n).empty() ? 0 : 1; }
}

namespace {

PageView tracked;  // the reader's place, followed through every screen at rest
PageView told;     // what the page was told last

// The text layer as lines: heading, note, the number of lines, the lines, the items.
std::string layer_lines(const PageLayer& layer)
{
    std::string s = layer.heading + '\n' + layer.note + '\n' + std::to_string(layer.lines.size());
    for (const std::string& l : layer.lines) s += '\n' + l;
    for (const std::string& i : layer.items) s += '\n' + i;
    return s;
}

void at_rest(const platform::Frame& frame, platform::WebRest rest)
{
    tracked = read_page_view(frame, tracked);
    if (rest == platform::WebRest::kEnded) tracked.place = PagePlace::kEnded;  // farewell or not
    if (rest == platform::WebRest::kFlying) return;
    if (tracked.text == told.text && tracked.place == told.place && tracked.article == told.article &&
        tracked.menu == told.menu && tracked.item == told.item)
        return;
    std::string say = page_announcement(told, tracked);
    told = tracked;
    PageLayer layer = page_layer(tracked);
    quorv_page_rest(tracked.text.c_str(), say.c_str(), static_cast<int>(tracked.place), tracked.article,
                    frame.rows, article_name(tracked).c_str(), layer_lines(layer).c_str(), layer.current);
}

}  // namespace

int main(int argc, char** argv)
{
    platform::WebPageSetup setup;
    setup.at_rest = at_rest;
    if (argc > 1) setup.start_keys = keys_to_article(std::atoi(argv[1]));
    // The display outlives the run: the page keeps showing the last frame.
    static std::unique_ptr<platform::Display> display = platform::open_web_display(setup);
    platform::MachineConfig config;
    config.display = display.get();
    int code = platform::machine_run(config, [] { quorv_main(); });
    quorv_page_ended(code);
    return code;
}
