// Stand-in until the makeup step is built: the scene switch already asks the makeup view for
// its face on the way out; there is no face to capture yet.
#include "game/steps/makeup/makeup_view.h"

void MakeUpView::onSaveFace() {}
