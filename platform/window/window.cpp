// SPDX-License-Identifier: BSD-2-Clause
// The window display.  SDL2 owns the window.  Each frame is drawn by the rasteriser in the
// window's own pixel format and scaled sharply on the CPU straight into the window's
// shared-memory image (SDL's window surface), the rest of the window black: what the window
// shows is the rasteriser's picture pixel for pixel, and nothing of OpenGL is loaded.  Where
// the host has no such image (or SDL_RENDER_DRIVER names a renderer), the scaled picture goes
// to an SDL renderer as a texture of exactly its size instead.  A picture that did not
// change is never drawn again, and nothing waits for the host's vertical sync: a frame
// reaches the screen at the host's next refresh, however the host's rate and the VGA's 70 Hz
// fall.  While the reader waits, the process sleeps in SDL_WaitEvent, waking for the
// window's events and, when something on screen blinks, at the blink's next edge.
#include "platform/window/window.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "platform/pc/display.h"
#include "platform/pc/exit_codes.h"
#include "platform/pc/host_file.h"
#include "platform/picture/png_out.h"
#include "platform/picture/raster.h"
#include "platform/window/window_drivers.h"
#include "platform/window/window_keys.h"
#include "platform/window/window_layout.h"

namespace platform {
namespace {

constexpr char kTitle[] = "QUORV";
constexpr int kClosedExit = kExitNormal;

// Signals that end the program.  A window has nothing of the host to give back, so the
// process ends at once with 128 + the signal, as it does from the terminal display; the
// window goes with its connection.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr std::size_t kEndingSignalCount = sizeof kEndingSignals / sizeof kEndingSignals[0];
struct sigaction previous_actions[kEndingSignalCount];

void on_end(int sig) { ::_exit(exit_for_signal(sig)); }

class WindowDisplay final : public Display {
public:
    bool open(const WindowOptions& options, std::string& error)
    {
        square_ = options.square_pixels;
        // Ctrl+C and the other ending signals are this display's, not SDL's quit event.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // The window's surface is its own shared-memory image, not an OpenGL texture, which
        // would load the whole GL stack for nothing (see docs/performance.md).
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        // A reader sitting at a page is as idle as any other program.
        SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
        SDL_SetHint(SDL_HINT_APP_NAME, kTitle);
        // SDL_VIDEODRIVER, when set, says where the window goes; else it needs a desktop, and
        // only the drivers the environment says can reach one are tried (window_drivers).
        const bool driver_named = SDL_getenv("SDL_VIDEODRIVER") != nullptr;
        if (!driver_named) {
            std::string drivers = window_drivers(SDL_getenv("DISPLAY"), SDL_getenv("WAYLAND_DISPLAY"),
                                                 SDL_getenv("XDG_RUNTIME_DIR"), error);
            if (drivers.empty()) {
                error = "cannot open a window: " + error;
                return false;
            }
            SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
        }
        sdl_ = true;  // what a failed start left behind is let go of too
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            error = std::string("cannot open a window: ") +
                    (driver_named ? SDL_GetError() : "the graphical session does not answer");
            return false;
        }
        // When no desktop answers, SDL falls back on drivers that show nothing at all.
        const char* driver = SDL_GetCurrentVideoDriver();
        if (!driver_named && driver && (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy"))) {
            error = "cannot open a window: the graphical session does not answer";
            return false;
        }

        SDL_Rect usable{};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{};
        WindowSize size = window_start_size(usable.w, usable.h, square_);
        window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                                   size.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_ || !choose_canvas()) {
            error = std::string("cannot open a window: ") + SDL_GetError();
            return false;
        }
        WindowSize smallest = picture_size(square_);
        SDL_SetWindowMinimumSize(window_, smallest.width / 4, smallest.height / 4);
        // Keys are taken as keys; no input method composes text from them.
        SDL_StopTextInput();

        struct sigaction sa {};
        sa.sa_handler = on_end;
        sigemptyset(&sa.sa_mask);
        for (std::size_t i = 0; i < kEndingSignalCount; ++i)
            ::sigaction(kEndingSignals[i], &sa, &previous_actions[i]);
        signals_ = true;

        picture_.assign(kPicturePixels, 0);
        next_.assign(kPicturePixels, 0);
        clear();
        return true;
    }

    ~WindowDisplay() override { shut(); }

    void present(const Frame& frame) override
    {
        frame_ = frame;
        have_frame_ = true;
        presented_at_ = HostClock::now();
        render(blink_phase_of(frame));
    }

    bool real_time() const override { return true; }

    void wait(std::optional<HostClock::time_point> until, bool wake_on_key, Keystrokes& keys) override
    {
        for (;;) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) handle(e, keys);
            if (wake_on_key && !keys.empty()) return;
            HostClock::time_point now = HostClock::now();
            if (until && now >= *until) return;
            std::optional<HostClock::time_point> wake = until;
            if (std::optional<HostClock::time_point> edge = blink(now))
                if (!wake || *edge < *wake) wake = edge;
            int got = wake ? SDL_WaitEventTimeout(&e, ms_until(*wake)) : SDL_WaitEvent(&e);
            if (got) handle(e, keys);
        }
    }

    void close(const Frame&) override { shut(); }

private:
    // The window's surface, unless SDL_RENDER_DRIVER asks for a renderer or the host has no
    // surface to give; then a renderer, the one named or SDL's choice.
    bool choose_canvas()
    {
        Uint32 format = 0;
        const bool named = SDL_getenv("SDL_RENDER_DRIVER") != nullptr;
        if (!named) {
            if (SDL_Surface* surface = SDL_GetWindowSurface(window_)) format = surface->format->format;
        }
        if (!format) {
            if (!named) SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
            renderer_ = SDL_CreateRenderer(window_, -1, 0);
            if (!renderer_) return false;
            format = SDL_GetWindowPixelFormat(window_);
        }
        // A 32-bit format the canvas takes as it is, so that no copy converts it.
        format_ = SDL_BYTESPERPIXEL(format) == 4 && !SDL_ISPIXELFORMAT_FOURCC(format)
                      ? format
                      : Uint32{SDL_PIXELFORMAT_ARGB8888};
        pixel_format_ = SDL_AllocFormat(format_);
        return pixel_format_ != nullptr;
    }

    // Virtual time now: the frame shown, moved on by the wall clock since it came, as a
    // real-time machine's clock follows the wall clock while it waits.
    Nanos virtual_at(HostClock::time_point t) const
    {
        return frame_.time + std::chrono::duration_cast<std::chrono::nanoseconds>(t - presented_at_).count();
    }

    // Draws the blinking of the frame shown when its phase has moved on, and returns when it
    // next changes; nothing when nothing blinks.
    std::optional<HostClock::time_point> blink(HostClock::time_point now)
    {
        if (!have_frame_) return std::nullopt;
        Nanos v = virtual_at(now);
        std::optional<Nanos> edge = next_blink_edge(frame_, v);
        if (!edge) return std::nullopt;
        BlinkPhase p = blink_phase_at(v);
        if (p.text_shown != phase_.text_shown || p.cursor_shown != phase_.cursor_shown) render(p);
        return presented_at_ + std::chrono::nanoseconds(*edge - frame_.time);
    }

    // The frame shown drawn in a phase; scaled and shown only when the picture changed.
    void render(BlinkPhase phase)
    {
        std::uint8_t rgba[16][4];
        raster_palette(frame_, rgba);
        std::uint32_t colour[16];
        for (int c = 0; c < 16; ++c)
            colour[c] = SDL_MapRGB(pixel_format_, rgba[c][0], rgba[c][1], rgba[c][2]);
        raster_pixels(frame_, phase, colour, next_.data());
        phase_ = phase;
        const int width = picture_width(frame_);
        if (drawn_ && width == width_ && next_ == picture_) return;
        picture_.swap(next_);
        width_ = width;
        drawn_ = true;
        scale();
    }

    // The picture scaled to its place in the window as it now is, then shown.
    void scale()
    {
        if (renderer_)
            scale_to_texture();
        else
            scale_to_surface();
    }

    void scale_to_surface()
    {
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        if (!surface || surface->format->format != format_) return;
        SharpFit fit = picture_fit(surface->w, surface->h, square_);
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
        // A new surface (after a resize) holds nothing yet; around the picture stays black.
        if (blank_ || fit.width != fit_.width || fit.height != fit_.height || fit.x != fit_.x ||
            fit.y != fit_.y)
            SDL_FillRect(surface, nullptr, SDL_MapRGB(pixel_format_, 0, 0, 0));
        blank_ = false;
        fit_ = fit;
        const int stride = surface->pitch / 4;
        std::uint32_t* at =
            static_cast<std::uint32_t*>(surface->pixels) + static_cast<std::size_t>(fit.y) * stride + fit.x;
        sharp_scale_rgba(picture_.data(), width_, kPictureHeight, at, fit.width, fit.height, stride);
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        show();
    }

    void scale_to_texture()
    {
        int w = 0, h = 0;
        if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return;
        SharpFit fit = picture_fit(w, h, square_);
        if (!texture_ || fit.width != fit_.width || fit.height != fit_.height) {
            if (texture_) SDL_DestroyTexture(texture_);
            texture_ =
                SDL_CreateTexture(renderer_, format_, SDL_TEXTUREACCESS_STREAMING, fit.width, fit.height);
            if (!texture_) return;
            SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
        }
        fit_ = fit;
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return;
        sharp_scale_rgba(picture_.data(), width_, kPictureHeight, static_cast<std::uint32_t*>(pixels),
                         fit.width, fit.height, pitch / 4);
        SDL_UnlockTexture(texture_);
        show();
    }

    // What was drawn, on black, given to the screen again.
    void show()
    {
        if (!renderer_) {
            SDL_UpdateWindowSurface(window_);
            return;
        }
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        if (texture_) {
            SDL_Rect at{fit_.x, fit_.y, fit_.width, fit_.height};
            SDL_RenderCopy(renderer_, texture_, nullptr, &at);
        }
        SDL_RenderPresent(renderer_);
    }

    // Black until the first frame.
    void clear()
    {
        if (!renderer_) {
            if (SDL_Surface* surface = SDL_GetWindowSurface(window_)) {
                SDL_FillRect(surface, nullptr, SDL_MapRGB(pixel_format_, 0, 0, 0));
                SDL_UpdateWindowSurface(window_);
            }
            return;
        }
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderPresent(renderer_);
    }

    void handle(const SDL_Event& e, Keystrokes& keys)
    {
        switch (e.type) {
        case SDL_QUIT: throw ProgramExit{kClosedExit};
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) throw ProgramExit{kClosedExit};
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                blank_ = true;
                if (drawn_)
                    scale();
                else
                    clear();
            }
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED && drawn_) show();
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            // The renderer lost its textures: make the picture's again.
            if (texture_) SDL_DestroyTexture(texture_);
            texture_ = nullptr;
            if (drawn_) scale();
            break;
        case SDL_KEYDOWN: key(e.key, keys); break;
        case SDL_MOUSEMOTION:
            if (pointer_hidden_) SDL_ShowCursor(SDL_ENABLE);
            pointer_hidden_ = false;
            break;
        default: break;
        }
    }

    // A key pressed, or repeated by the host as the PC's typematic repeat would (the machine
    // takes a repeat only into an empty buffer).
    void key(const SDL_KeyboardEvent& k, Keystrokes& keys)
    {
        if (!pointer_hidden_) SDL_ShowCursor(SDL_DISABLE);
        pointer_hidden_ = true;
        WindowKey w = window_key(k.keysym.sym, k.keysym.mod);
        switch (w.action) {
        case WindowKeyAction::kBios: keys.push_back({w.code, k.repeat != 0}); break;
        case WindowKeyAction::kFullScreen:
            if (k.repeat) break;
            full_screen_ = !full_screen_;
            SDL_SetWindowFullscreen(window_, full_screen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
            break;
        case WindowKeyAction::kScreenshot:
            if (!k.repeat) save_screenshot();
            break;
        case WindowKeyAction::kNone: break;
        }
    }

    // The picture shown, as the rasteriser draws it (720x400, or 640x400), into a new PNG file in the
    // current directory named by the local date and time.
    void save_screenshot()
    {
        if (!drawn_) return;
        std::vector<std::uint32_t> rgba(kPicturePixels);
        raster_rgba(frame_, phase_, rgba.data());
        std::vector<std::uint8_t> png;
        std::string error;
        if (!encode_png_rgb(rgba.data(), picture_width(frame_), kPictureHeight, png, error)) {
            std::fprintf(stderr, "quorv: cannot make a screenshot: %s\n", error.c_str());
            return;
        }
        char stamp[32];
        std::time_t t = std::time(nullptr);
        std::tm local{};
        ::localtime_r(&t, &local);
        std::strftime(stamp, sizeof stamp, "quorv-%Y%m%d-%H%M%S", &local);
        // Several in one second are numbered; an existing file is never replaced.
        for (int n = 1; n <= 99; ++n) {
            char name_buf[48];
            if (n == 1)
                std::snprintf(name_buf, sizeof name_buf, "%s.png", stamp);
            else
                std::snprintf(name_buf, sizeof name_buf, "%s-%d.png", stamp, n);
            std::string name = name_buf;
            if (write_whole_file(name, O_EXCL, png.data(), png.size())) {
                std::fprintf(stderr, "quorv: screenshot saved as %s\n", name.c_str());
                return;
            }
            if (errno != EEXIST) {
                std::fprintf(stderr, "quorv: cannot save the screenshot %s: %s\n", name.c_str(),
                             std::strerror(errno));
                return;
            }
        }
        std::fprintf(stderr, "quorv: cannot save a screenshot: too many named %s-N.png\n", stamp);
    }

    void shut()
    {
        if (signals_) {
            for (std::size_t i = 0; i < kEndingSignalCount; ++i)
                ::sigaction(kEndingSignals[i], &previous_actions[i], nullptr);
            signals_ = false;
        }
        if (pixel_format_) SDL_FreeFormat(pixel_format_);
        pixel_format_ = nullptr;
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = nullptr;
        if (renderer_) SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
        if (window_) SDL_DestroyWindow(window_);
        window_ = nullptr;
        if (sdl_) SDL_Quit();
        sdl_ = false;
    }

    bool square_ = false;
    bool sdl_ = false;
    bool signals_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    Uint32 format_ = SDL_PIXELFORMAT_ARGB8888;
    SDL_PixelFormat* pixel_format_ = nullptr;
    SharpFit fit_;       // where the picture stands in the window
    bool blank_ = true;  // the window's surface is new: all of it to draw
    bool full_screen_ = false;
    bool pointer_hidden_ = false;

    Frame frame_;  // the frame shown
    bool have_frame_ = false;
    HostClock::time_point presented_at_;
    BlinkPhase phase_;  // the phase it is drawn in
    bool drawn_ = false;
    // The picture fills the window's 720x400 frame whatever its width, as the monitor's
    // screen was filled by either dot clock.
    std::vector<std::uint32_t> picture_;  // width_ x 400 in format_, as shown
    int width_ = kPictureWidth;
    std::vector<std::uint32_t> next_;  // the picture being drawn, to hold against it
};

}  // namespace

std::unique_ptr<Display> open_window_display(const WindowOptions& options, std::string& error)
{
    auto d = std::make_unique<WindowDisplay>();
    if (!d->open(options, error)) return nullptr;
    return d;
}

}  // namespace platform
