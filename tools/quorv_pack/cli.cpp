// SPDX-License-Identifier: BSD-2-Clause
// Options, the pack and convert jobs, and the messages of quorv-pack.
//
// Every source is read and checked before anything is written, and every bad one is reported,
// so one run shows all that needs fixing; the output is only replaced when all of it is good.
#include "tools/quorv_pack/cli.h"

#include <cstdint>
#include <filesystem>
#include <vector>

#include "articles/article_table.h"
#include "tools/quorv_pack/args.h"
#include "tools/quorv_pack/atomic_write.h"
#include "tools/quorv_pack/fit.h"
#include "tools/quorv_pack/info.h"
#include "tools/quorv_pack/issue_pack.h"
#include "tools/quorv_pack/manifest.h"
#include "tools/quorv_pack/read_file.h"
#include "tools/quorv_pack/rows.h"
#include "tools/quorv_pack/source.h"

namespace pack {
namespace {

// Every message to the user starts with this name and a colon, so all the program's errors and
// warnings read alike.
constexpr const char* kProgram = "quorv-pack";
constexpr const char* kVersion = QUORV_VERSION;  // from VERSION, by the build

// Printed unchanged to the output stream in help mode; the option list and the rules on sources
// given here describe what parse_args and the loaders accept.
constexpr const char* kHelp =
    R"(Usage: quorv-pack -o OUTPUT [--crop] SOURCE...   (29 sources, in article order)
       quorv-pack -o OUTPUT [--crop] -m MANIFEST
       quorv-pack -o OUTPUT [--crop] --from DIR...
       quorv-pack -o OUTPUT --issue MANIFEST
       quorv-pack --rows N --to-bin OUT.bin [--crop] SOURCE
       quorv-pack --to-bin OUT.bin SOURCE
       quorv-pack --info SOURCE
       quorv-pack --help | --version

Builds the reader's data file (quorv.dat) from one source per article.  Each
article has a fixed number of 80-column rows: a shorter source is padded with
blank rows (with a warning); a longer one is an error unless --crop is given,
which cuts it.  The output is replaced only when every source is good, and is
never left half-written.

  -o, --output FILE     write the data file to FILE
  -m, --manifest FILE   read the 29 source paths from FILE: one a line; blank
                        lines and lines starting with # are skipped; relative
                        paths are taken from FILE's directory
      --from DIR        take the magazine's sources by the names its issue gives
                        them, each from the first DIR that has it (repeatable)
      --issue MANIFEST  build an issue of one's own from its manifest: its
                        menus, articles, viewers and screens (see quorv-pack(1));
                        each article is as long as its source
      --crop            cut sources that are longer than their article
      --exact           fail on any source that is not exactly its article's
                        length (for builds: nothing is padded or cut)
      --rows N          with --to-bin: fit the source to N 80-column rows
      --to-bin FILE     convert one source to raw rows in FILE; without --rows,
                        its own cells at its own width, 2 bytes a cell, then a
                        SAUCE record stating the width
      --info            describe one source, a "key: value" a line: format,
                        columns, rows, ice, letter-spacing, aspect, font,
                        title, author, group, date, comments, animated, and a
                        doubt line for each claim of the file not believed
  -h, --help            show this help
  -V, --version         show the version

Sources, chosen by extension (in any case):
  .txt  prose, one line per row, in UTF-8 (or CP437 if not valid UTF-8).
        Tabs stop every 8 columns; a line may be at most 80 columns.
        Colour markup:
          {N}     foreground N (0-15), background kept
          {N,M}   foreground N (0-15) on background M (0-7)
          {-}     back to light grey on black
          {{      a literal {
        A colour lasts into the following lines until changed.
  .bin  raw cells, 2 bytes each (character, attribute), at the width its
        SAUCE record states, else 160 columns; bytes that are not whole rows
        at that width are an error naming it.
  .xb .adf .idf .tnd .pcb .avt
        XBin, ArtWorx, iCE Draw, TundraDraw, PCBoard and Avatar art.
  any other name (.ans, .asc, .nfo, .diz, group tags)
        CP437 art with ANSI escape sequences: colours (SGR 0, 1, 5, 7, 22,
        25, 27, 30-37, 39, 40-47, 49), cursor moves (A B C D H f s u) and
        erase (K, J; 2J starts the page again).  Printing in the last column
        moves on to the next row, as on DOS.  The art is as long as the last
        row a character is printed on, and as wide as its SAUCE record says,
        else 80 columns.  It ends at SUB (1Ah).  A stray ESC and DCS, OSC,
        APC, PM and SOS strings are skipped; other well-formed sequences are
        ignored; a broken one is an error giving its byte offset.
An article takes a piece at most 80 columns wide (a narrower one is padded).
A piece may be at most 4096 columns wide, 65535 rows deep and 16777216 cells.

Exit status: 0 done (warnings allowed); 1 a source, the manifest or the output
failed; 2 the command line is wrong.
)";

// Accepts a --rows value only as plain decimal digits, with no sign, spaces or suffix, from 1 to
// kMostRows; "007" gives 7, while "0", "-3" and "12a" are refused.
bool parse_count(const std::string& s, long& value)
{
    // No more than six digits, so the sum below stays far inside a long before the range check is
    // made.
    if (s.empty() || s.size() > 6) return false;
    value = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    // Zero is refused here, so run_to_bin can read a rows value of 0 as meaning that --rows was
    // not given.
    return value >= 1 && value <= kMostRows;
}

// The added pointer to --help makes every command-line message end the same way; run_quorv_pack
// prints p.error and exits with kExitUsage.
ParsedArgs usage_error(std::string why)
{
    ParsedArgs p;
    p.error = std::move(why) + " (see quorv-pack --help)";
    return p;
}

// Reads, loads and fits one source; reports on err.  Returns false when it is unusable.
bool load_fitted(const std::string& path, std::size_t rows, bool crop, bool exact, const std::string& label,
                 Rows& out, std::ostream& err)
{
    // Three steps, each of which can fail on its own: read the bytes, decode them by format, then
    // pad or cut them to the article's rows. Each failure prints one line, and the caller goes on
    // to the next source.
    std::vector<std::uint8_t> bytes;
    std::string why;
    if (!read_whole_file(path, bytes, why)) {
        err << kProgram << ": " << printable_name(path) << ": cannot read: " << why << "\n";
        return false;
    }
    Loaded loaded = load_source(bytes, path);
    if (!loaded.ok) {
        err << kProgram << ": " << describe(loaded.problem) << "\n";
        return false;
    }
    // The loaded row count is taken before the rows are moved into fit_rows, because the --exact
    // message must give the source's own length and not the fitted one.
    std::size_t have = loaded.rows.size();
    Fitted fitted = fit_rows(std::move(loaded.rows), rows, crop, path);
    if (!fitted.ok) {
        err << kProgram << ": " << describe(fitted.problem) << label << "\n";
        return false;
    }
    // Under --exact, a source that fit_rows would pad or cut fails even though fitting worked. For
    // example, a 20-row source for a 24-row article is padded with a warning, and here it is
    // refused with "has 20 rows, needs exactly 24".
    if (exact && (fitted.rows.size() != rows || !fitted.warning.empty())) {
        err << kProgram << ": " << printable_name(path) << ": has " << have << " rows, needs exactly " << rows
            << label << "\n";
        return false;
    }
    // A warning does not fail the source; the padded or cut rows are still used, and the exit
    // status stays 0.
    if (!fitted.warning.empty()) err << kProgram << ": warning: " << fitted.warning << label << "\n";
    out = std::move(fitted.rows);
    return true;
}

// The data file is the rows back to back with nothing between them, so the order of the calls
// decides which article each row belongs to.
void append_rows(std::vector<std::uint8_t>& data, const Rows& rows)
{
    for (const Row& r : rows) data.insert(data.end(), r.begin(), r.end());
}

// A failed replacement leaves the old output as it was, and the message gives the path followed by
// write_atomically's own account of which step failed and why.
int write_output(const std::string& path, const std::vector<std::uint8_t>& data, std::ostream& err)
{
    std::string why;
    if (!write_atomically(path, data, why)) {
        err << kProgram << ": " << printable_name(path) << ": " << why << "\n";
        return kExitBadInput;
    }
    return kExitOk;
}

// The magazine's sources by their names in its issue, each from the first directory that
// holds it (the last one named when none does, so the message names a place it was looked for).
std::vector<std::string> magazine_sources(const std::vector<std::string>& dirs)
{
    // Roster articles are skipped and get no path, since they have no source of their own.
    std::vector<std::string> paths;
    for (const issue::Article& a : issue::magazine().articles) {
        if (a.viewer == issue::Viewer::kRoster) continue;
        std::string path;
        for (const std::string& d : dirs) {
            path = d + "/" + a.source;
            // The loop stops at the first directory that has the file; when none has it, path
            // keeps the last directory tried, so the later read error names a real place that was
            // searched.
            if (std::filesystem::exists(path)) break;
        }
        paths.push_back(path);
    }
    return paths;
}

int run_pack(const Options& o, std::ostream& err)
{
    // parse_args lets only one kind of input through, so at most one of operands, --from and the
    // manifest is non-empty here; a manifest replaces the list outright.
    std::vector<std::string> sources = o.from.empty() ? o.sources : magazine_sources(o.from);
    if (!o.manifest.empty()) {
        std::vector<std::uint8_t> bytes;
        std::string why;
        if (!read_whole_file(o.manifest, bytes, why)) {
            err << kProgram << ": " << printable_name(o.manifest) << ": cannot read: " << why << "\n";
            return kExitBadInput;
        }
        Manifest m = parse_manifest(bytes, o.manifest);
        if (!m.ok) {
            err << kProgram << ": " << describe(m.problem) << "\n";
            return kExitBadInput;
        }
        // A manifest with the wrong number of sources is rejected as a whole, since its paths
        // would otherwise be paired with the wrong articles.
        if (m.sources.size() != static_cast<std::size_t>(article_count())) {
            err << kProgram << ": " << printable_name(o.manifest) << ": lists " << m.sources.size()
                << " sources; the issue has " << article_count() << " articles\n";
            return kExitBadInput;
        }
        sources = m.sources;
    }

    std::vector<std::uint8_t> data;
    // The final size is known in advance: every article's rows at kRowBytes each.
    data.reserve(static_cast<std::size_t>(data_file_rows()) * kRowBytes);
    // The loop counts failures instead of stopping at the first, so one run reports every bad
    // source.
    int bad = 0;
    for (int i = 0; i < article_count(); ++i) {
        Rows rows;
        std::string label = " (article " + std::to_string(i + 1) + ")";
        // For operands and manifests the list was already checked to hold one path for each
        // article, so sources[i] belongs to article i+1, and the label names that article in its
        // messages.
        if (!load_fitted(sources[i], article_table().row_count[i], o.crop, o.exact, label, rows, err)) {
            ++bad;
            continue;
        }
        append_rows(data, rows);
    }
    // Any failure means nothing is written at all, so a partly good set of sources never replaces
    // a good data file.
    if (bad > 0) {
        err << kProgram << ": " << bad << (bad == 1 ? " source" : " sources") << " failed; "
            << printable_name(o.output) << " not written\n";
        return kExitBadInput;
    }
    return write_output(o.output, data, err);
}

// build_issue prints its own reasons to err; this function only adds that the output was left
// alone.
int run_issue(const Options& o, std::ostream& err)
{
    std::vector<std::uint8_t> data;
    if (!build_issue(o.issue, data, err)) {
        err << kProgram << ": " << printable_name(o.output) << " not written\n";
        return kExitBadInput;
    }
    return write_output(o.output, data, err);
}

int run_to_bin(const Options& o, std::ostream& err)
{
    // Without --rows, the piece is written at its own width through own_bin, with no fitting to 80
    // columns, so --crop and --exact have no effect and parse_args refuses them.
    if (o.rows == 0) {
        formats::Canvas c;
        if (!load_piece(o.sources[0], c, err)) return kExitBadInput;
        return write_output(o.to_bin, own_bin(c), err);
    }
    Rows rows;
    // The label is empty because a single conversion has no article number to show.
    if (!load_fitted(o.sources[0], static_cast<std::size_t>(o.rows), o.crop, o.exact, "", rows, err))
        return kExitBadInput;
    std::vector<std::uint8_t> data;
    append_rows(data, rows);
    return write_output(o.to_bin, data, err);
}

}  // namespace

// Reads the options first and only then decides the mode from what was given, so the order of
// options never matters. The checks after the loop reject any combination the chosen mode cannot
// use.
ParsedArgs parse_args(const std::vector<std::string>& args)
{
    Options o;
    bool help = false, version = false, have_rows = false, info = false;
    ArgWalker w(args);
    while (w.next()) {
        if (w.operand()) {
            o.sources.push_back(w.arg());
            continue;
        }
        const std::string& name = w.name();
        // Fails when the value is missing or empty, or the option was already given.
        auto take = [&](std::string& into) -> bool {
            if (!into.empty() || !w.value(into)) return false;
            return !into.empty();
        };
        // A switch written with a value, such as --crop=yes, is refused instead of the value being
        // silently dropped.
        bool flag = name == "-h" || name == "--help" || name == "-V" || name == "--version" ||
                    name == "--crop" || name == "--exact" || name == "--info";
        if (flag && w.has_inline_value()) return usage_error(name + " takes no value");
        if (name == "-h" || name == "--help") {
            help = true;
        } else if (name == "-V" || name == "--version") {
            version = true;
        } else if (name == "--info") {
            info = true;
        } else if (name == "--crop") {
            o.crop = true;
        } else if (name == "--exact") {
            o.exact = true;
        } else if (name == "-o" || name == "--output") {
            if (!take(o.output)) return usage_error(name + " needs one file name, given once");
        } else if (name == "--issue") {
            if (!take(o.issue)) return usage_error(name + " needs one file name, given once");
        } else if (name == "-m" || name == "--manifest") {
            if (!take(o.manifest)) return usage_error(name + " needs one file name, given once");
        } else if (name == "--from") {
            // A new string is used each time, so take's "already given" check never trips and
            // --from can be repeated, adding one directory to search each time.
            std::string dir;
            if (!take(dir)) return usage_error("--from needs a directory");
            o.from.push_back(dir);
        } else if (name == "--to-bin") {
            if (!take(o.to_bin)) return usage_error(name + " needs one file name, given once");
        } else if (name == "--rows") {
            std::string n;
            // o.rows is a number, not a string, so have_rows stands in for take's check that the
            // option is given only once.
            if (have_rows || !take(n) || !parse_count(n, o.rows))
                return usage_error("--rows needs one count from 1 to " + std::to_string(kMostRows));
            have_rows = true;
        } else {
            return usage_error("unknown option '" + printable_name(w.arg()) + "'");
        }
    }

    ParsedArgs p;
    p.ok = true;
    // Help and version return before any combination is checked, so --help alongside conflicting
    // options still shows help; help wins when both are given.
    if (help || version) {
        o.mode = help ? Mode::help : Mode::version;
        p.options = o;
        return p;
    }
    if (info) {
        o.mode = Mode::info;
        if (!o.to_bin.empty() || have_rows || !o.output.empty() || !o.manifest.empty() || !o.from.empty() ||
            !o.issue.empty() || o.crop || o.exact)
            return usage_error("--info takes one source and no other option");
        if (o.sources.size() != 1)
            return usage_error("--info describes exactly one source, not " +
                               std::to_string(o.sources.size()));
    } else if (!o.to_bin.empty() || have_rows) {
        o.mode = Mode::to_bin;
        // Reached through --rows alone; a rows value means nothing without a file to write the
        // rows to.
        if (o.to_bin.empty()) return usage_error("--rows goes with --to-bin");
        if (!have_rows && (o.crop || o.exact)) return usage_error("--crop and --exact go with --rows");
        if (!o.output.empty() || !o.manifest.empty() || !o.from.empty() || !o.issue.empty())
            return usage_error("--to-bin takes no -o, -m or --from");
        if (o.sources.size() != 1)
            return usage_error("--to-bin converts exactly one source, not " +
                               std::to_string(o.sources.size()));
    } else {
        if (o.output.empty()) return usage_error("no output: give -o FILE");
        // Each bool counts as 0 or 1, so the sum is the number of input kinds given; for example,
        // -m together with --from gives 2 and is refused. --issue is counted as well, even though
        // the message does not name it.
        if (!o.manifest.empty() + !o.sources.empty() + !o.from.empty() + !o.issue.empty() > 1)
            return usage_error("give either a manifest or sources or --from, not two of them");
        // The count is checked only when operands are the input; manifests are counted in
        // run_pack, and --from and --issue make their own lists.
        if (o.manifest.empty() && o.from.empty() && o.issue.empty() &&
            o.sources.size() != static_cast<std::size_t>(article_count()))
            return usage_error("expected " + std::to_string(article_count()) +
                               " sources, one per article, got " + std::to_string(o.sources.size()));
    }
    p.options = o;
    return p;
}

// Exit status: kExitUsage for a bad command line, kExitBadInput when a source, the manifest or the
// output fails, and kExitOk otherwise, with or without warnings.
int run_quorv_pack(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    ParsedArgs p = parse_args(args);
    if (!p.ok) {
        err << kProgram << ": " << p.error << "\n";
        return kExitUsage;
    }
    switch (p.options.mode) {
    case Mode::help: out << kHelp; return kExitOk;
    case Mode::version: out << kProgram << " " << kVersion << "\n"; return kExitOk;
    case Mode::to_bin: return run_to_bin(p.options, err);
    case Mode::info: {
        formats::Canvas c;
        // Info mode only reads the source; print_info writes its key and value lines to out, not
        // to err.
        if (!load_piece(p.options.sources[0], c, err)) return kExitBadInput;
        print_info(c, out);
        return kExitOk;
    }
    case Mode::pack: break;
    }
    // Pack mode covers both whole-issue builds and the fixed 29-article pack; a non-empty --issue
    // path chooses between them.
    return p.options.issue.empty() ? run_pack(p.options, err) : run_issue(p.options, err);
}

}  // namespace pack
