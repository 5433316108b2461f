// SPDX-License-Identifier: BSD-2-Clause
// Reading and writing an issue's lines.  Every fault is one message naming its line.
#include "issue/issue_text.h"

#include <charconv>

namespace issue {
namespace {

constexpr std::size_t kMostLine = 1024;  // a line longer than this is no statement of ours

// The next blank-separated field of s, taken off its front; empty at the end.
std::string_view field(std::string_view& s)
{
    std::size_t a = s.find_first_not_of(" \t");
    if (a == std::string_view::npos) {
        s = {};
        return {};
    }
    s.remove_prefix(a);
    std::size_t b = s.find_first_of(" \t");
    std::string_view f = s.substr(0, b);
    s.remove_prefix(b == std::string_view::npos ? s.size() : b);
    return f;
}

std::string_view rest(std::string_view s)
{
    std::size_t a = s.find_first_not_of(" \t");
    if (a == std::string_view::npos) return {};
    std::size_t b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

bool number(std::string_view s, long max, long& out)
{
    if (s.empty() || s.size() > 9 || s[0] < '0' || s[0] > '9') return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && out <= max;
}

struct Reader {
    IssueText& t;
    TextForm form;
    long line = 0;
    bool named = false, dated = false;

    bool fail(std::string message)
    {
        t.ok = false;
        t.line = line;
        t.error = std::move(message);
        return false;
    }

    bool menu(std::string_view s)
    {
        long column = 0, left = 0, width = 0;
        if (!number(field(s), kBarColumns, column) || !number(field(s), kBarColumns, left) ||
            !number(field(s), kBarColumns, width))
            return fail("a menu is 'menu COLUMN BOXLEFT BOXWIDTH TITLE', columns from 1 to " +
                        std::to_string(kBarColumns));
        if (static_cast<int>(t.issue.menus.size()) == kMostMenus)
            return fail("an issue has at most " + std::to_string(kMostMenus) + " menus");
        t.issue.menus.push_back({std::string(rest(s)), static_cast<int>(column), static_cast<int>(left),
                                 static_cast<int>(width)});
        t.menu_lines.push_back(line);
        return true;
    }

    bool article(std::string_view s)
    {
        if (t.issue.menus.empty()) return fail("an article comes under its menu: no menu before it");
        Article a;
        a.menu = static_cast<int>(t.issue.menus.size()) - 1;
        std::string viewer(field(s));
        if (!viewer_named(viewer, a.viewer))
            return fail("unknown viewer '" + viewer + "': text, art, tall or roster");
        std::string_view second = field(s);
        if (form == TextForm::kManifest) {
            if (second.empty()) return fail("an article is 'article VIEWER SOURCE LABEL'");
            if (second != "-") a.source = std::string(second);
            if (a.viewer != Viewer::kRoster && a.source.empty()) return fail("the article has no source");
            if (a.viewer == Viewer::kRoster && !a.source.empty())
                return fail("the roster has no source: '-'");
        } else {
            long rows = 0;
            if (!number(second, static_cast<long>(kMostRows), rows))
                return fail("an article is 'article VIEWER ROWS LABEL', rows up to " +
                            std::to_string(kMostRows));
            a.rows = static_cast<std::uint32_t>(rows);
            if (a.viewer != Viewer::kRoster) a.source = "-";
        }
        a.label = std::string(rest(s));
        if (static_cast<int>(t.issue.articles.size()) == kMostMenus * kMostItems)
            return fail("more articles than the menus hold");
        t.issue.articles.push_back(std::move(a));
        t.article_lines.push_back(line);
        return true;
    }

    bool screen(std::string_view s)
    {
        static const struct {
            const char* name;
            ScreenRole role;
        } kRoles[] = {{"title", ScreenRole::kTitle},
                      {"backdrop", ScreenRole::kBackdrop},
                      {"roster", ScreenRole::kRoster},
                      {"header", ScreenRole::kHeader}};
        if (form != TextForm::kManifest) return fail("unknown statement 'screen'");
        std::string role(field(s));
        std::string path(rest(s));
        for (const auto& r : kRoles) {
            if (role != r.name) continue;
            if (path.empty()) return fail("a screen is 'screen ROLE PATH'");
            int same = 0;
            for (const ScreenLine& l : t.screens) same += l.role == r.role;
            if (same == (r.role == ScreenRole::kBackdrop ? 3 : 1))
                return fail(r.role == ScreenRole::kBackdrop ? "at most 3 backdrops"
                                                            : "a second " + role + " screen");
            t.screens.push_back({r.role, path, line});
            return true;
        }
        return fail("unknown screen '" + role + "': title, backdrop, roster or header");
    }

    bool statement(std::string_view s)
    {
        std::string_view keyword = field(s);
        if (keyword == "issue" || keyword == "date") {
            bool& seen = keyword == "issue" ? named : dated;
            if (seen) return fail("a second '" + std::string(keyword) + "'");
            seen = true;
            (keyword == "issue" ? t.issue.name : t.issue.date) = std::string(rest(s));
            return true;
        }
        if (keyword == "menu") return menu(s);
        if (keyword == "article") return article(s);
        if (keyword == "screen") return screen(s);
        return fail("unknown statement '" + std::string(keyword.substr(0, 20)) + "'");
    }
};

}  // namespace

bool check_issue_text(IssueText& t)
{
    Fault f = check_issue(t.issue);
    if (f.message.empty()) return t.ok = true;
    t.ok = false;
    t.error = f.message;
    t.line = f.of == Fault::Of::kMenu      ? t.menu_lines[static_cast<std::size_t>(f.index)]
             : f.of == Fault::Of::kArticle ? t.article_lines[static_cast<std::size_t>(f.index)]
                                           : 0;
    return false;
}

IssueText parse_issue_text(std::string_view text, TextForm form)
{
    IssueText t;
    Reader r{t, form};
    while (!text.empty()) {
        ++r.line;
        std::size_t end = text.find('\n');
        std::string_view l = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        if (l.size() > kMostLine) return r.fail("the line is longer than " + std::to_string(kMostLine)), t;
        std::string_view s = rest(l);
        if (s.empty() || s[0] == '#') continue;
        if (!r.statement(s)) return t;
    }
    ++r.line;
    if (!r.named) return r.fail("no 'issue NAME' line"), t;
    if (form == TextForm::kManifest) {
        t.ok = true;
        return t;
    }
    check_issue_text(t);
    return t;
}

std::string descriptor_text(const Issue& is)
{
    std::string s = "issue " + is.name + "\n";
    if (!is.date.empty()) s += "date " + is.date + "\n";
    for (std::size_t m = 0; m < is.menus.size(); ++m) {
        const Menu& menu = is.menus[m];
        s += "menu " + std::to_string(menu.column) + " " + std::to_string(menu.box_left) + " " +
             std::to_string(menu.box_width) + " " + menu.title + "\n";
        for (const Article& a : is.articles)
            if (a.menu == static_cast<int>(m))
                s += std::string("article ") + viewer_name(a.viewer) + " " + std::to_string(a.rows) + " " +
                     a.label + "\n";
    }
    return s;
}

}  // namespace issue
