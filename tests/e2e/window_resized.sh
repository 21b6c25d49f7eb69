#!/bin/sh
# SPDX-License-Identifier: MIT
# A window resized from outside to another shape than the game's, played with a real click.
# encore plays scripts/window_resized.txt in a window on this X display; the window is made
# 1100 x 900 (the game's 720 x 1280 points pillarboxed at 0.703125 pixels a point, 296 pixels of
# bar at the left) once the script's picture says the consent screen is up, and xdotool clicks
# "No thanks" five points inside its left edge. Only a click that lands on it ends the game.
# usage: window_resized.sh ENCORE SCRIPT FOLDER (status 3: no window could be opened)
set -u
encore=$1 script=$2 folder=$3
rm -rf "$folder" && mkdir -p "$folder" && cd "$folder" || exit 1
"$encore" --data-dir "$folder/data" --script "$script" &
game=$!
# On a loaded machine a new display now and then refuses the first connection: the game stops
# without a window, and this says so with status 3 for the caller to try again.
window=
while [ -z "$window" ] && kill -0 $game 2>/dev/null; do
  window=$(xdotool search --name '^Encore$' 2>/dev/null | head -n 1)
  [ -n "$window" ] || sleep 0.1
done
if [ -z "$window" ]; then
  wait $game
  : >no_window
  exit 3
fi
# The script writes the picture once the button is on the screen (at most a minute).
tries=0
while [ ! -s window_ready.png ] && [ $tries -lt 600 ] && kill -0 $game 2>/dev/null; do
  sleep 0.1
  tries=$((tries + 1))
done
# Resized only now: SDL sets the size it made the window with again while it sets the window up.
xdotool windowsize --sync "$window" 1100 900
# "No thanks" spans x 79.4 to 344.1 and y 290.6 to 396.5 in points: aim at (84.5, 343.5).
x=$(awk 'BEGIN { print int(296 + 84.5 * 0.703125) }')
y=$(awk 'BEGIN { print int((1280 - 343.5) * 0.703125) }')
xdotool mousemove --window "$window" "$x" "$y" click 1
wait $game
