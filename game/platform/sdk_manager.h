#pragma once

// The only gate to the platform shell (static Java methods of the platform helper class).
// Stand-in: only the two calls the start-up and the exit dialog need so far; the platform
// bridge's own work replaces this with every call and callback.
class MivoSDKManager {
 public:
  // The banner height in points: the leading integer of the shell's answer; 0 without one.
  static float getBannerHeight();
  // Asks the shell to end the application.
  static void onExit();
};
