// SPDX-License-Identifier: MIT
#pragma once

#include <string>

struct SDL_Window;

namespace host {

// The application id: the name of the desktop entry, the metainfo and the icon.
const char* applicationId();

// Names the program for the desktop before any window opens: the X11 window class and the
// Wayland app id are the application id, so the desktop entry (StartupWMClass) and its icon
// belong to the window; the sound server shows "Encore". Values already in the environment win.
void nameForTheDesktop();

// Gives the window the application icon from the content tree (one log line when it cannot).
void setWindowIcon(SDL_Window* window, const std::string& contentDir);

}  // namespace host
