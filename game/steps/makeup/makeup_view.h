#pragma once

#include "game/steps/portrait/save_face_view.h"

// The makeup step screen.
class MakeUpView : public SaveFaceView {};
