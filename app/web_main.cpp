// SPDX-License-Identifier: BSD-2-Clause
// The entry of the browser build, called by the page as soon as the program has loaded,
// while the page still fetches the data file (the reader waits for it only when it first
// opens it).  It sets up the emulated PC with the browser's display, runs the reader as the
// native entry does, tells the page what the screen says whenever the reader waits for a
// key, and how the program ended.  An article number as the argument (a link into the
// magazine, or into a pack) types the reader's keys from its title to that article.
//
// A piece or a pack the page opens (app/web_art.h) replaces what runs: the display gives way
// at its next wait (platform::WebGiveWay), and the art runs on a new machine as `quorv PATH`
// runs it.  Once a run has ended the program waits for the page to open something else.
#include <cstdlib>
#include <emscripten.h>
#include <memory>
#include <string>

#include "app/lifecycle.h"
#include "app/modem_play.h"
#include "app/web_art.h"
#include "app/web_view.h"
#include "articles/articles.h"
#include "common/contents.h"
#include "issue/built_in.h"
#include "issue/data_file.h"
#include "platform/pc/machine.h"
#include "platform/web/web_display.h"

extern "C" {
void quorv_page_ended(int code);
// Until the page has opened something to show (which may never come).
void quorv_page_await_art();
// The art the page opened runs: a piece (1) or a pack (0), and whether the article its link
// names is in it (1; 0 when the link leads nowhere).
void quorv_page_art_shown(int piece, int link_found);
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

// The art shown: as the native entry keeps it for the run.
OpenedArt art;
PieceLook look;

void run_magazine() { quorv_main(); }

void run_art()
{
    read_issue_of_data_file();
    if (art.piece)
        quorv_view_piece(art.name.c_str(), 0, look);
    else
        quorv_main();
}

// The issue of a data file made in memory shown before its run, so that a link finds its
// article.
void show_head(const std::vector<std::uint8_t>& data)
{
    const std::size_t at = sizeof issue::kIssueMark;
    if (data.size() < at + 4) return;
    std::uint32_t length =
        data[at] | data[at + 1] << 8 | data[at + 2] << 16 | static_cast<std::uint32_t>(data[at + 3]) << 24;
    if (length <= issue::kMostDescriptor && issue::rows_offset(length) <= data.size())
        show_issue_head(data.data(), issue::rows_offset(length));
}

}  // namespace

int main(int argc, char** argv)
{
    int linked = argc > 1 ? std::atoi(argv[1]) : 0;
    // Opened before the program started: ?art=, or a file dropped while it loaded.
    bool have_art = web_art_take(art);
    // The display outlives each run: the page keeps showing the last frame.
    static std::unique_ptr<platform::Display> display;
    for (;;) {
        platform::WebPageSetup setup;
        setup.at_rest = at_rest;
        platform::MachineConfig config;
        void (*program)() = run_magazine;
        tracked = PageView();
        told = PageView();
        set_article_looks(have_art ? art.looks : std::vector<ArticleLook>());
        if (have_art) {
            program = run_art;
            setup.await_data = false;
            config.memory_files[kDataFileName] = art.data;
            if (art.piece) config.memory_files[kPieceFileName] = art.bytes;
            look = PieceLook();
            if (art.look) {
                look.ice = art.look->ice;
                look.dots = art.look->letter_spacing;
                look.code_page = art.look->code_page;
                look.font = art.look->font.empty() ? nullptr : art.look->font.data();
                look.font_height = art.look->font_height;
                look.font_glyphs = art.look->font_glyphs;
                look.palette = art.look->palette.size() == 48 ? art.look->palette.data() : nullptr;
            }
            if (!art.piece) show_head(*art.data);
        }
        if (linked && !(have_art && art.piece)) setup.start_keys = keys_to_article(linked);
        if (have_art) quorv_page_art_shown(art.piece ? 1 : 0, linked && setup.start_keys.empty() ? 0 : 1);
        linked = 0;
        display.reset();
        display = platform::open_web_display(setup);
        config.display = display.get();
        int code = 0;
        try {
            code = platform::machine_run(config, program);
        } catch (const platform::WebGiveWay&) {
            have_art = web_art_take(art);
            continue;
        }
        quorv_page_ended(code);
        do quorv_page_await_art();
        while (!web_art_take(art));
        have_art = true;
    }
}
