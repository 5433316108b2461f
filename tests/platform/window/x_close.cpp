// SPDX-License-Identifier: BSD-2-Clause
// Asking a window to close as a window manager does, apart from the tests so that Xlib's
// macros (None, Bool, Status) meet nothing else.
#include "tests/platform/window/x_close.h"

#include <X11/Xlib.h>

namespace window_test {

bool ask_window_to_close(unsigned long window)
{
    ::Display* d = XOpenDisplay(nullptr);
    if (!d) return false;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    bool sent = XSendEvent(d, window, False, NoEventMask, &e) != 0;
    XCloseDisplay(d);
    return sent;
}

}  // namespace window_test
