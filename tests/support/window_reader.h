// SPDX-License-Identifier: BSD-2-Clause
// The reader in its window on an X server (Xvfb, started around the test by xvfb-run): keys
// typed with xdotool, the frames it recorded read back, and the window's pixels, taken with
// ImageMagick's import, held against the rasteriser's picture of a frame scaled to the
// window's size.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/pc/display.h"
#include "tests/support/temp_dir.h"

namespace testing_support {

// Runs a tool found in PATH to its end, at most `limit`; returns what it wrote on standard
// output.  A failure of the test if it does not end well in time.
std::string run_tool(const std::vector<std::string>& args,
                     std::chrono::seconds limit = std::chrono::seconds(30));

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};

// The reader, started in a folder of its own with its frames recorded there (rec/).
class WindowReader {
public:
    // args after the program's name; a recording and the built data file are added.
    explicit WindowReader(const std::vector<std::string>& args);
    ~WindowReader();
    WindowReader(const WindowReader&) = delete;
    WindowReader& operator=(const WindowReader&) = delete;

    unsigned long window() const { return window_; }
    const std::filesystem::path& dir() const { return folder_.path(); }
    int pid() const { return pid_; }
    // Leaves the folder in place after the test, with the pictures that differed.
    void keep() { folder_.keep(); }

    // Without a window manager only focusing gives the window the keyboard.
    void focus();
    // Types the keys (xdotool's names); still() then waits for what they show.
    void keys(const std::vector<std::string>& names);
    // How many frames the reader has recorded so far.
    std::size_t shown() const;
    // Waits until the reader has shown a frame since the last keys (since it started, before
    // any) and then none for a while, and returns every frame it has shown.
    std::vector<platform::Frame> still() { return settle(shown_before_keys_ + 1); }
    // Waits until the reader has shown nothing for a while, with no new frame needed, and
    // returns every frame it has shown.
    std::vector<platform::Frame> quiet() { return settle(0); }
    std::vector<platform::Frame> frames() const;
    Geometry geometry() const;
    // Waits for the reader to end; its exit code, or 128 + a signal, or -1 after `limit`.
    int wait_exit(std::chrono::seconds limit);
    std::string stderr_text() const;

private:
    std::vector<platform::Frame> settle(std::size_t least);

    TempDir folder_{"quorv-window-test"};
    int pid_ = -1;
    unsigned long window_ = 0;
    std::size_t shown_before_keys_ = 0;
};

// The rasteriser's picture of a recorded frame in its phases, as RGBA.
std::vector<std::uint32_t> picture_of(const platform::Frame& f);
// Byte k (0 red, 1 green, 2 blue, 3 alpha) of an RGBA pixel.
std::uint8_t byte_of(std::uint32_t px, int k);

// The window shows the frame (scaled sharply to the window's size, square pixels or 4:3,
// centred on black), pixel for pixel; a window just resized may take a moment to draw again.
// When it does not, both pictures are kept in the reader's folder under `name`.
void expect_window_shows(WindowReader& r, const platform::Frame& f, bool square, const std::string& name);

// The window's geometry once it is width x height, or after 10 s, as it is then.
Geometry wait_for_size(WindowReader& r, int width, int height);

}  // namespace testing_support
