// Stand-in until the promotion buttons are built: an empty view that the button layer already
// positions and rotates.
#include "game/promotion/more_games_btn_view.h"

MoreGamesBtnView* MoreGamesBtnView::create() {
  return createView<MoreGamesBtnView>();
}
