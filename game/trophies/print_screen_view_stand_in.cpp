// Stand-in until the photo popup is built: an empty view, so the effect layer's screenshot
// entry point already works end to end.
#include "engine/base/log.h"
#include "game/trophies/print_screen_view.h"

PrintScreenView* PrintScreenView::create() {
  engine::log("PrintScreenView: the photo popup is not built yet");
  return createView<PrintScreenView>();
}
