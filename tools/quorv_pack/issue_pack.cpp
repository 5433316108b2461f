// SPDX-License-Identifier: BSD-2-Clause
// An issue from its manifest.  Every source is loaded before anything is judged, so one run
// names every source that cannot be used; then the issue's limits, the first one broken.
// A relative path is taken from the manifest's own directory.
#include "tools/quorv_pack/issue_pack.h"

#include <cstring>

#include "common/screens.h"
#include "issue/data_file.h"
#include "issue/issue_text.h"
#include "tools/quorv_pack/read_file.h"
#include "tools/quorv_pack/rows.h"
#include "tools/quorv_pack/source.h"

namespace pack {
namespace {

constexpr const char* kProgram = "quorv-pack";

std::string beside(const std::string& manifest, const std::string& path)
{
    if (path.empty() || path[0] == '/') return path;
    std::size_t slash = manifest.rfind('/');
    return slash == std::string::npos ? path : manifest.substr(0, slash + 1) + path;
}

struct Context {
    const std::string& manifest;
    std::ostream& err;
    int faults = 0;

    void fault(long line, const std::string& message)
    {
        err << kProgram << ": " << printable_name(manifest) << ":" << line << ": " << printable_name(message)
            << "\n";
        ++faults;
    }

    // The rows of a source through the loaders, or false with the fault said.
    bool load(long line, const std::string& source, Rows& rows)
    {
        std::string path = beside(manifest, source), why;
        std::vector<std::uint8_t> bytes;
        if (!read_whole_file(path, bytes, why)) {
            fault(line, printable_name(path) + ": cannot read: " + why);
            return false;
        }
        Loaded loaded = load_source(bytes, path);
        if (!loaded.ok) {
            fault(line, describe(loaded.problem));
            return false;
        }
        rows = std::move(loaded.rows);
        return true;
    }
};

const char* role_name(issue::ScreenRole r)
{
    switch (r) {
    case issue::ScreenRole::kTitle: return "title";
    case issue::ScreenRole::kBackdrop: return "backdrop";
    case issue::ScreenRole::kRoster: return "roster";
    case issue::ScreenRole::kHeader: return "header";
    }
    return "title";
}

// The six screens in the head's order: the manifest's, else the built-in ones; backdrops
// given fewer than three are taken again in turn.  The menu bar is drawn over the first row
// of every backdrop, so it always shows the issue's own menus.
bool load_screens(Context& c, const issue::IssueText& t, std::vector<std::uint8_t>& out)
{
    std::vector<std::vector<std::uint8_t>> given[4];
    for (const issue::ScreenLine& s : t.screens) {
        Rows rows;
        if (!c.load(s.line, s.path, rows)) continue;
        std::size_t want = s.role == issue::ScreenRole::kHeader ? issue::kHeaderRows : kTextRows;
        if (rows.size() != want) {
            c.fault(s.line, std::string("the ") + role_name(s.role) + " screen has " +
                                std::to_string(rows.size()) + " rows, not " + std::to_string(want));
            continue;
        }
        std::vector<std::uint8_t> bytes;
        for (const Row& r : rows) bytes.insert(bytes.end(), r.begin(), r.end());
        given[static_cast<int>(s.role)].push_back(std::move(bytes));
    }
    auto built_in = [](const std::uint8_t* p, std::uint32_t n) {
        return std::vector<std::uint8_t>(p, p + n);
    };
    auto& backdrops = given[static_cast<int>(issue::ScreenRole::kBackdrop)];
    std::vector<std::vector<std::uint8_t>> screens = {
        given[0].empty() ? built_in(title_screen, kScreenBytes) : given[0][0],
        backdrops.empty() ? built_in(menu_background_0, kScreenBytes) : backdrops[0],
        backdrops.empty() ? built_in(menu_background_1, kScreenBytes) : backdrops[1 % backdrops.size()],
        backdrops.empty() ? built_in(menu_background_2, kScreenBytes) : backdrops[2 % backdrops.size()],
        given[2].empty() ? built_in(roster_screen, kScreenBytes) : given[2][0],
        given[3].empty() ? built_in(viewer_header, kViewerHeaderBytes) : given[3][0],
    };
    for (int b = issue::kBackdrop1; b <= issue::kBackdrop3; ++b)
        issue::draw_menu_bar(t.issue, screens[static_cast<std::size_t>(b)].data());
    for (const auto& s : screens) out.insert(out.end(), s.begin(), s.end());
    return true;
}

}  // namespace

bool build_issue(const std::string& manifest_path, std::vector<std::uint8_t>& data, std::ostream& err)
{
    std::vector<std::uint8_t> bytes;
    std::string why;
    if (!read_whole_file(manifest_path, bytes, why)) {
        err << kProgram << ": " << printable_name(manifest_path) << ": cannot read: " << why << "\n";
        return false;
    }
    Context c{manifest_path, err};
    issue::IssueText t =
        issue::parse_issue_text(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                                issue::TextForm::kManifest);
    if (!t.ok) {
        c.fault(t.line, t.error);
        return false;
    }
    std::vector<Rows> articles(t.issue.articles.size());
    for (std::size_t i = 0; i < t.issue.articles.size(); ++i) {
        issue::Article& a = t.issue.articles[i];
        if (a.viewer == issue::Viewer::kRoster) continue;
        if (c.load(t.article_lines[i], a.source, articles[i]))
            a.rows = static_cast<std::uint32_t>(articles[i].size());
        else
            a.rows = 1;  // judged by its fault alone
    }
    std::vector<std::uint8_t> screens;
    load_screens(c, t, screens);
    if (c.faults == 0 && !issue::check_issue_text(t)) c.fault(t.line, t.error);
    if (c.faults > 0) return false;

    std::string descriptor = issue::descriptor_text(t.issue);
    data.assign(std::begin(issue::kIssueMark), std::end(issue::kIssueMark));
    auto n = static_cast<std::uint32_t>(descriptor.size());
    for (int k = 0; k < 4; ++k) data.push_back(static_cast<std::uint8_t>(n >> (8 * k)));
    data.insert(data.end(), descriptor.begin(), descriptor.end());
    data.insert(data.end(), screens.begin(), screens.end());
    for (const Rows& rows : articles)
        for (const Row& r : rows) data.insert(data.end(), r.begin(), r.end());
    return true;
}

}  // namespace pack
