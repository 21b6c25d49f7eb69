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

  // Stand-ins (game/platform/sdk_manager_stand_in.cpp): each only forwards to its Java method,
  // without the banner placement and the other rules of the platform bridge's own work.
  static void showBanner();
  static void hideBanner();
  // Shows an interstitial advert when the button layer's 30 s limiter allows it.
  static void showInterstial();
  static void showNativeMap();
  // Lets the shell initialise its services (the first home visit of a run).
  static void onAllInit();
  // Lets the player rate the game.
  static void onCommon();
  // Asks the shell to request the app's device permissions (the consent screen's confirm).
  static void showAuthority();
  // Opens the privacy-policy popup above everything in the running scene.
  static void onYinSiZhengCe();
};
