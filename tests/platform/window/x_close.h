// SPDX-License-Identifier: BSD-2-Clause
// The close button of a window, without a window manager: WM_DELETE_WINDOW sent to it.
#pragma once

namespace window_test {

// Sends the window the message a window manager sends when its close button is pressed.
bool ask_window_to_close(unsigned long window);

}  // namespace window_test
