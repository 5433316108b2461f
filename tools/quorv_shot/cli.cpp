// SPDX-License-Identifier: BSD-2-Clause
// Parsing the quorv-shot command line.  Every option and range is checked before the
// recording is read, and every mistake is named in one line.
#include "tools/quorv_shot/cli.h"

#include <cctype>

#include "formats/fonts.h"
#include "tools/quorv_pack/args.h"
#include "tools/quorv_pack/rows.h"

namespace shot {

const char* const kHelp =
    R"(Usage: quorv-shot [OPTIONS] RECORDING OUTPUT.png
       quorv-shot [OPTIONS] RECORDING OUTPUT.gif
       quorv-shot --list RECORDING
       quorv-shot [ART OPTIONS] SOURCE OUTPUT.png
       quorv-shot [ART OPTIONS] SOURCE... PATTERN.png    (PATTERN holds %n)
       quorv-shot [ART OPTIONS] SOURCE OUTPUT.gif        (an ANSImation played)

Draws frames of a recording (a directory written with QUORV_RECORD=DIR or
quorv --record DIR) as the VGA put them on the monitor: 720x400 pixels, the
IBM 8x16 font for 25 rows and the 8x8 font for 50, in the frame's own colours.

A PNG is one frame (by default the last); for a range of frames OUTPUT holds
%d (or %04d and the like, up to %020d), which becomes each frame's index.  A GIF animates
the range (by default the whole recording) in virtual time: each frame's 16
colours are its colour table, so a palette fade plays as it did on the VGA.

  -f, --frames RANGE   frames by index: N, N-M, N-, -M, or last
  -t, --time RANGE     frames by virtual time in seconds: A-B, A-, -B, or A
                       (the frame on screen at A); a GIF runs from A to B
      --place PLACE    the frames of the first visit to a place the reader was
                       at: title, menu N item M, article N row R, roster or
                       farewell; a PNG is the last of them, the screen at rest
  -s, --scale 1|2      pixel size (default 1)
  -a, --aspect square|4:3
                       square pixels: 720x400 (1440x800 at scale 2);
                       4:3 as a monitor showed it: 720x540 (1440x1080),
                       scaled sharply
      --hold MS        how long a GIF shows its last frame when the
                       recording has nothing after it (default 2000)
      --list           list the recording's frames and what each changed
  -h, --help           show this help
  -V, --version        show the version

A SOURCE that is a file is a piece of art in any of the scene's formats (as
quorv-pack reads them: ANSI, .bin, XBin, ArtWorx, iCE Draw, TundraDraw, PCBoard,
Avatar), drawn whole, however wide and tall, as the VGA draws text: the font,
letter spacing and iCE colours its SAUCE record states unless these say
otherwise.  Pictures are 4-bit palette PNGs; %n in the output is each
source's file name (bs-alove.ans.png from %n.png: a pack often holds one name
in several formats), and all are drawn in one run.

  -s, --scale 1|2      pixel size
  -a, --aspect square|4:3
                       4:3 stretches rows as a 4:3 monitor showed 80 columns
      --font NAME      IBM VGA, IBM VGA50, IBM EGA, IBM EGA43 (a code page
                       may follow: "IBM VGA 437"); a piece's own font is
                       used unless a name is given
      --letter-spacing 8|9
      --ice on|off     attribute bit 7: bright background (on) or blink
      --columns N      the width to read the source at (1-4096)
      --thumbnail WIDTH
                       shrink the picture to WIDTH pixels wide, averaged
      --info           say what each piece was drawn with (font, what was
                       substituted, letter spacing, iCE, size)
      --baud N         a GIF plays an ANSI, Avatar or PCBoard file onto a
                       25-row screen as a modem of N bits a second delivered
                       it (N/8 bytes a second; default 14400), a frame every
                       1/10 s, the last one held for --hold

GIF delays are whole hundredths of a second; the rounding is carried on so
the whole animation keeps its length, however long.  No frame shows before
its time or for less than 2/100 s (browsers slow shorter delays down): a
frame waits, 1/100 s at most, for the one before to have them, or gives
way to a newer one.

Exit status: 0 done; 1 the picture could not be written; 2 the command line,
the recording or the range is wrong.
)";

namespace {

Parsed usage_error(std::string why)
{
    Parsed p;
    p.error = std::move(why) + " (see quorv-shot --help)";
    return p;
}

bool all_digits(const std::string& s)
{
    if (s.empty() || s.size() > 15) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// Seconds with up to 6 decimals, to nanoseconds.
bool parse_seconds(const std::string& s, platform::Nanos& out)
{
    std::size_t dot = s.find('.');
    std::string whole = s.substr(0, dot), frac = dot == std::string::npos ? "" : s.substr(dot + 1);
    if (whole.empty() && frac.empty()) return false;
    if (!whole.empty() && !all_digits(whole)) return false;
    if (dot != std::string::npos && (frac.empty() || frac.size() > 6 || !all_digits(frac))) return false;
    if (whole.size() > 7) return false;
    platform::Nanos ns = whole.empty() ? 0 : std::stoll(whole) * 1'000'000'000;
    if (!frac.empty()) ns += std::stoll(frac + std::string(9 - frac.size(), '0'));
    out = ns;
    return true;
}

std::string lower(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool ends_with(const std::string& s, const std::string& tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

bool parse_frame_range(const std::string& text, Range& out)
{
    Range r;
    if (text == "last") {
        r.last_only = true;
        out = r;
        return true;
    }
    std::size_t dash = text.find('-');
    std::string a = text.substr(0, dash), b = dash == std::string::npos ? a : text.substr(dash + 1);
    if (a.empty() && b.empty()) return false;
    if (!a.empty()) {
        if (!all_digits(a)) return false;
        r.first = std::stoull(a);
    }
    if (!b.empty()) {
        if (!all_digits(b)) return false;
        r.last = std::stoull(b);
    }
    if (r.first && r.last && *r.last < *r.first) return false;
    out = r;
    return true;
}

bool parse_time_range(const std::string& text, Range& out)
{
    Range r;
    r.by_time = true;
    std::size_t dash = text.find('-');
    platform::Nanos t;
    if (dash == std::string::npos) {
        if (!parse_seconds(text, t)) return false;
        r.from = t;
        r.to = t;
        out = r;
        return true;
    }
    std::string a = text.substr(0, dash), b = text.substr(dash + 1);
    if (a.empty() && b.empty()) return false;
    if (!a.empty()) {
        if (!parse_seconds(a, t)) return false;
        r.from = t;
    }
    if (!b.empty()) {
        if (!parse_seconds(b, t)) return false;
        r.to = t;
    }
    if (r.from && r.to && *r.to < *r.from) return false;
    out = r;
    return true;
}

namespace {

// The most digits an index has (2^64 - 1), and so the widest %0Nd.
constexpr int kMaxIndexWidth = 20;

// Finds the one place for the index.  False when there is none, with why saying what stands
// in the way, or empty when the name simply has no %.
bool find_index_place(const std::string& p, std::size_t& at, std::size_t& len, int& width, std::string& why)
{
    bool found = false;
    why.clear();
    for (std::size_t i = 0; i < p.size(); ++i) {
        if (p[i] != '%') continue;
        if (i + 1 < p.size() && p[i + 1] == '%') {
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        while (j < p.size() && p[j] >= '0' && p[j] <= '9') ++j;
        const std::string digits = p.substr(i + 1, j - i - 1);
        const std::string directive = p.substr(i, j < p.size() ? j + 1 - i : j - i);
        if (j >= p.size() || p[j] != 'd') {
            why = "'" + directive + "' is not %d (a % of the name itself is written %%)";
            return false;
        }
        if (found) {
            why = "it has two places for the index, " + p.substr(at, len) + " and " + directive;
            return false;
        }
        int w = 0;
        if (!digits.empty()) {
            if (digits[0] != '0') {
                why = "'" + directive + "' would pad with spaces: an index is padded with zeros, as in %0" +
                      digits + "d";
                return false;
            }
            if (digits.size() < 2 || digits[1] == '0') {
                why = "'" + directive + "' is not %d or %0Nd";
                return false;
            }
            if (digits.size() > 3 || std::stoi(digits.substr(1)) > kMaxIndexWidth) {
                why = "'" + directive + "' pads to more than " + std::to_string(kMaxIndexWidth) +
                      " digits, the most an index has";
                return false;
            }
            w = std::stoi(digits.substr(1));
        }
        found = true;
        at = i;
        len = j + 1 - i;
        width = w;
        i = j;
    }
    return found;
}

std::string unescape_percent(const std::string& s)
{
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        out += s[i];
        if (s[i] == '%' && i + 1 < s.size() && s[i + 1] == '%') ++i;
    }
    return out;
}

}  // namespace

std::string source_file_name(const std::string& pattern, const std::string& source)
{
    if (pattern.find("%n") == std::string::npos) return pattern;
    std::string name =
        source.substr(source.find_last_of('/') == std::string::npos ? 0 : source.find_last_of('/') + 1);
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 'n') {
            out += name;
            ++i;
        } else {
            out += pattern[i];
            if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == '%') ++i;
        }
    }
    return out;
}

bool is_frame_pattern(const std::string& pattern)
{
    std::size_t at, len;
    int width;
    std::string why;
    return find_index_place(pattern, at, len, width, why);
}

std::string frame_pattern_problem(const std::string& pattern)
{
    std::size_t at, len;
    int width;
    std::string why;
    if (find_index_place(pattern, at, len, width, why)) return {};
    return why.empty() ? "it has no %d" : why;
}

std::string frame_file_name(const std::string& pattern, std::uint64_t index)
{
    std::size_t at, len;
    int width;
    std::string why;
    if (!find_index_place(pattern, at, len, width, why)) return why.empty() ? unescape_percent(pattern) : "";
    std::string n = std::to_string(index);
    if (static_cast<int>(n.size()) < width) n.insert(0, static_cast<std::size_t>(width) - n.size(), '0');
    return unescape_percent(pattern.substr(0, at)) + n + unescape_percent(pattern.substr(at + len));
}

Parsed parse_args(const std::vector<std::string>& args)
{
    Options o;
    std::vector<std::string> operands;
    bool have_frames = false, have_time = false, have_place = false, have_scale = false, have_aspect = false,
         have_hold = false;
    pack::ArgWalker w(args);
    while (w.next()) {
        if (w.operand()) {
            operands.push_back(w.arg());
            continue;
        }
        const std::string& name = w.name();
        std::string value;
        auto take = [&]() { return w.value(value); };
        auto once = [&](bool& given) {
            bool first = !given;
            given = true;
            return first;
        };
        bool flag = name == "-h" || name == "--help" || name == "-V" || name == "--version" ||
                    name == "--list" || name == "--info";
        if (flag && w.has_inline_value()) return usage_error(name + " takes no value");
        if (name == "-h" || name == "--help") {
            o.help = true;
        } else if (name == "-V" || name == "--version") {
            o.version = true;
        } else if (name == "--list") {
            o.list = true;
        } else if (name == "-f" || name == "--frames") {
            Range r;
            if (!once(have_frames) || !take() || !parse_frame_range(value, r))
                return usage_error(name + " needs one range of frames: N, N-M, N-, -M or last");
            o.range = r;
        } else if (name == "-t" || name == "--time") {
            Range r;
            if (!once(have_time) || !take() || !parse_time_range(value, r))
                return usage_error(name + " needs one range of seconds: A-B, A-, -B or A");
            o.range = r;
        } else if (name == "--place") {
            platform::Place place;
            if (!once(have_place) || !take() || !platform::parse_place(value, place))
                return usage_error(
                    name + " needs one place: title, menu N item M, article N row R, roster or farewell");
            o.place = place;
        } else if (name == "-s" || name == "--scale") {
            if (!once(have_scale) || !take() || (value != "1" && value != "2"))
                return usage_error(name + " is 1 or 2");
            o.scale = value == "1" ? 1 : 2;
        } else if (name == "-a" || name == "--aspect") {
            if (!once(have_aspect) || !take() || (value != "square" && value != "4:3"))
                return usage_error(name + " is square or 4:3");
            o.aspect = value == "4:3" ? Aspect::four_three : Aspect::square;
        } else if (name == "--info") {
            o.info = true;
        } else if (name == "--font") {
            if (!o.font.empty() || !take() || !formats::known_font(value))
                return usage_error(
                    "--font is one of IBM VGA, IBM VGA50, IBM EGA, IBM EGA43 (a code page may follow)");
            o.font = value;
        } else if (name == "--letter-spacing") {
            if (o.letter_spacing || !take() || (value != "8" && value != "9"))
                return usage_error("--letter-spacing is 8 or 9");
            o.letter_spacing = value[0] - '0';
        } else if (name == "--ice") {
            if (o.ice || !take() || (value != "on" && value != "off"))
                return usage_error("--ice is on or off");
            o.ice = value == "on";
        } else if (name == "--columns") {
            if (o.columns || !take() || !all_digits(value) || value.size() > 4 || std::stoi(value) < 1 ||
                std::stoi(value) > formats::kMaxColumns)
                return usage_error("--columns is 1 to " + std::to_string(formats::kMaxColumns));
            o.columns = std::stoi(value);
        } else if (name == "--thumbnail") {
            if (o.thumbnail || !take() || !all_digits(value) || value.size() > 5 || std::stoi(value) < 1)
                return usage_error("--thumbnail needs a width in pixels, 1 to 99999");
            o.thumbnail = std::stoi(value);
        } else if (name == "--baud") {
            if (!take() || !all_digits(value) || value.size() > 7 || std::stol(value) < 300)
                return usage_error("--baud is 300 to 9999999");
            o.baud = std::stol(value);
        } else if (name == "--hold") {
            if (!once(have_hold) || !take() || !all_digits(value) || value.size() > 7)
                return usage_error("--hold needs milliseconds, 0 to 9999999");
            o.hold = std::stoll(value) * 1'000'000;
        } else {
            return usage_error("unknown option '" + pack::printable_name(w.arg()) + "'");
        }
    }
    Parsed p;
    if (o.help || o.version) {
        p.ok = true;
        p.options = o;
        return p;
    }
    if (have_frames + have_time + have_place > 1)
        return usage_error("give one of --frames, --time or --place");
    if (o.list) {
        if (operands.size() != 1) return usage_error("--list takes the recording alone");
        o.recording = operands[0];
        p.ok = true;
        p.options = o;
        return p;
    }
    if (operands.size() < 2)
        return usage_error("expected a recording and an output file, got " + std::to_string(operands.size()) +
                           " name" + (operands.size() == 1 ? "" : "s"));
    o.recording = operands[0];
    o.output = operands.back();
    o.sources.assign(operands.begin(), operands.end() - 1);
    if (o.sources.size() > 1 && source_file_name(o.output, "a") == o.output)
        return usage_error(std::to_string(o.sources.size()) +
                           " sources need an output name with %n (each source's name), as in %n.png");
    std::string ext = lower(o.output);
    if (ends_with(ext, ".png")) {
        o.format = Format::png;
    } else if (ends_with(ext, ".gif")) {
        o.format = Format::gif;
        if (is_frame_pattern(o.output)) return usage_error("a GIF is one file: its name takes no %d");
        if (frame_file_name(o.output, 0).empty())
            return usage_error("in " + pack::printable_name(o.output) + ", " +
                               pack::printable_name(frame_pattern_problem(o.output)));
    } else {
        return usage_error("the output's name ends in .png or .gif: '" + pack::printable_name(o.output) +
                           "'");
    }
    p.ok = true;
    p.options = o;
    return p;
}

}  // namespace shot
