// SPDX-License-Identifier: BSD-2-Clause
// Frame selection and GIF timing, as pure functions of the frame times.
#include "tools/quorv_shot/timing.h"

#include <algorithm>

namespace shot {
namespace {

std::string seconds(platform::Nanos t)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f s", static_cast<double>(t) / 1e9);
    return buf;
}

// The last frame shown at time t: the last whose time is not after t.
std::size_t on_screen_at(const std::vector<platform::Nanos>& times, platform::Nanos t)
{
    auto it = std::upper_bound(times.begin(), times.end(), t);
    return static_cast<std::size_t>(it - times.begin()) - 1;
}

std::int64_t round_cs(platform::Nanos t) { return (t + 5'000'000) / 10'000'000; }

}  // namespace

bool select_frames(const std::vector<platform::Nanos>& times, const Range& r, platform::Nanos hold,
                   Selection& s, std::string& error)
{
    const std::size_t n = times.size();
    if (n == 0) {
        error = "the recording has no frames";
        return false;
    }
    auto end_after = [&](std::size_t last) { return last + 1 < n ? times[last + 1] : times[last] + hold; };
    if (r.last_only) {
        s = {n - 1, n - 1, times[n - 1], end_after(n - 1)};
        return true;
    }
    if (!r.by_time) {
        std::uint64_t first = r.first.value_or(0), last = r.last.value_or(n - 1);
        if (first >= n || last >= n) {
            error = "frame " + std::to_string(std::max(first, last)) + " is past the recording's last, " +
                    std::to_string(n - 1);
            return false;
        }
        s = {static_cast<std::size_t>(first), static_cast<std::size_t>(last), times[first], end_after(last)};
        return true;
    }
    platform::Nanos from = r.from.value_or(times[0]);
    if (r.to && *r.to < times[0]) {
        error = "nothing is on screen before the first frame, at " + seconds(times[0]);
        return false;
    }
    from = std::max(from, times[0]);
    s.first = on_screen_at(times, from);
    s.start = from;
    if (r.to) {
        s.last = on_screen_at(times, *r.to);
        s.end = *r.to;
    } else {
        s.last = n - 1;
        s.end = end_after(n - 1);
        if (from >= s.end) {
            error =
                "nothing is on screen from " + seconds(from) + ": the last frame ends at " + seconds(s.end);
            return false;
        }
    }
    return true;
}

std::vector<Shown> gif_timing(const std::vector<platform::Nanos>& times, const Selection& s,
                              std::int64_t min_delay_cs)
{
    struct Start {
        std::size_t frame;
        std::int64_t cs;  // from the start of the animation
    };
    std::vector<Start> starts;
    for (std::size_t i = s.first; i <= s.last; ++i) {
        const std::int64_t own = round_cs(std::max(times[i], s.start) - s.start);
        if (!starts.empty() && own <= starts.back().cs)
            starts.back().frame = i;  // due by the time the one before would show: it shows instead
        else
            starts.push_back({i, starts.empty() ? own : std::max(own, starts.back().cs + min_delay_cs)});
    }
    const std::int64_t end_cs = round_cs(s.end - s.start);
    while (starts.size() > 1 && end_cs - starts.back().cs < min_delay_cs) starts.pop_back();
    std::vector<Shown> shown;
    for (std::size_t k = 0; k < starts.size(); ++k) {
        std::int64_t until = k + 1 < starts.size() ? starts[k + 1].cs : end_cs;
        shown.push_back({starts[k].frame, std::max<std::int64_t>(0, until - starts[k].cs)});
    }
    return shown;
}

}  // namespace shot
