// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

// The only gate to the platform shell. Outbound, it calls static methods of the platform helper
// class (the build setting ENCORE_PLATFORM_HELPER_CLASS) through the engine's Java bridge: a
// method the shell lacks is skipped without a message, and a query then answers its default.
// Inbound, it holds the game's reaction to each of the shell's native callbacks. Everything
// runs on the main thread; there is no instance and no state of its own (the banner flags and
// the installed applications live in MivoData).
class MivoSDKManager {
 public:
  // Shows the banner, on the step screens only (scenes above the map) and only while the player
  // has not closed it; the layers move up at once when a banner has already loaded.
  static void showBanner();
  // Hides the banner and forgets that one had loaded; the layers go back down.
  static void hideBanner();
  // The banner height: the leading integer of the shell's answer; 0 without one.
  static float getBannerHeight();
  // Asks for an interstitial advert, at most once every 30 s (the button layer's limiter).
  static void showInterstial();
  // Asks for the splash advert; the shell's onSplashClose ends the logo screen.
  static void showSplash();
  // Asks for the native advert; the shell's onNativeClose releases the map's loading view.
  static void showNativeMap();
  // Lets the shell start its services (the first home screen of a run).
  static void onAllInit();
  // Lets the shell ask the player for its permissions.
  static void showAuthority();
  // Asks the shell to end the application.
  static void onExit();
  // Lets the player rate the game.
  static void onCommon();
  // Opens the promoted application behind `link`: as a download ("onDownApp") when it is
  // recommended and the promotion server recommends our own entry too, else "onApp".
  static void onApp(const std::string& link, bool recommended);
  // The absolute path of the picture file the gallery expects next; none when the shell lacks
  // the method.
  static std::optional<std::string> getSDPictures();
  // Tells the shell that the picture at the path it answered is ready for the gallery.
  static void savePrintScreen();
  // Opens the privacy-policy popup above all five layers.
  static void onYinSiZhengCe();

  // Places the banner: shows its placeholders and lifts the main and background layers by the
  // banner height (asked again each time).
  static void changeBanner();

  // The shell reports a loaded banner.
  static void onBannerSuccess();
  // The player closed the banner: it stays away (see MivoButtonLayer::setBannerClose).
  static void onBannerClose();
  // The splash advert closed: the logo screen gives way to the home screen 0.5 s later.
  static void onSplashClose();
  // The native advert closed: the map's waiting loading view goes on.
  static void onNativeClose();
  // The installed applications as comma-separated package identifiers; stored in MivoData,
  // then the three promotion lists are requested.
  static void setAppList(const std::string& list);
};
