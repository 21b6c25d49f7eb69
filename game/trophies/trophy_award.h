// SPDX-License-Identifier: MIT
#pragma once

// Raises the trophy level to `number` (1 to 3 in play) when it is below, marks the new trophy as
// waiting to be presented and writes the stored state; a level already as high changes nothing.
// Returns whether the trophy was awarded.
bool awardTrophy(int number);

// Whether an awarded trophy (level 1 to 4) has not been shown by the award popup yet.
bool isTrophyAwardWaiting();

// Opens the award popup in the popup layer when an award waits, and marks it shown: each award
// is presented once. The map calls it each time it is built, so the player sees the trophy on
// the way back from the step that earned it. Returns whether the popup was opened.
bool showPendingTrophyAward();
