#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Composes the whole-game script tests/e2e/scripts/whole_game.txt from the steps' own scripts, so
that the whole makeover plays exactly what each step's run checks. The steps' drags aim at nodes,
so the one script is played at every window size. Run it after changing a step's script; with
--check it only tells whether the committed script is up to date (exit status 1 when it is not)."""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCRIPTS = os.path.join(ROOT, "tests", "e2e", "scripts")


def read(name):
    with open(os.path.join(SCRIPTS, name + ".txt"), encoding="utf-8") as f:
        return f.read().split("\n")


def body(lines, start_pat, prefix):
    """The lines from the one matching start_pat (the map's step tap) to before the final quit;
    screenshots get the run's prefix."""
    i = next(k for k, l in enumerate(lines) if re.match(start_pat, l))
    quits = [k for k, l in enumerate(lines) if l.strip() == "quit"]
    j = max(quits) if quits else len(lines)
    out = []
    for l in lines[i:j]:
        m = re.match(r"screenshot (\S+)(.*)", l)
        if m:
            name = m.group(1).split("/")[-1]
            l = f"screenshot whole_game/{prefix}{name}{m.group(2)}"
        out.append(l)
    return out


def compose():
    face = read("facecare")
    makeup, guitar, mic, dress = read("makeup"), read("guitar"), read("microphone"), read("dressup")
    out = []

    def say(*lines):
        out.extend(lines)

    say("# The whole makeover in one run, as a first-time player plays it: consent, logo, home, the map,",
        "# face care to its end, makeup in colours, the guitar built and decorated, the microphone built",
        "# and decorated, dress-up with an item of every category, and the show. After each step the map",
        "# shows the steps open, the stored trophy level is checked, and the award popup leads to the",
        "# trophy room, from where the map button leads on. The step parts are those of the steps' own",
        "# scripts, composed by tools/compose_whole_game.py (run it after changing one of them).",
        "expect setting yinsi_agree false",
        "expect setting trophy 0",
        "wait 1",
        "screenshot whole_game/01_consent.png",
        "tap MivoMainLayer/*/root/di/agree",
        "wait 0.5",
        "tap MivoMainLayer/*/root/quanxian_root/btn_ok",
        "expect setting yinsi_agree true",
        "wait 0.6",
        "expect scene SCENE_LOGO",
        "screenshot whole_game/02_logo.png",
        "waitfor MivoMainLayer/*/*/start",
        "wait 0.5",
        "expect scene SCENE_HOME",
        "screenshot whole_game/03_home.png",
        "tap MivoMainLayer/*/*/start",
        "waitfor MivoMainLayer/*/*/step1",
        "wait 0.5",
        "expect scene SCENE_MAP",
        "screenshot whole_game/04_map.png",
        "")
    def award_and_back(level, shot):
        say("",
            f"# Trophy {level}: the award popup on the map leads to the trophy room; the map button leads back.",
            f"expect setting trophy {level}",
            "wait 4.5",
            "expect scene SCENE_TROPHY",
            "wait 1.5",
            f"screenshot whole_game/{shot}_trophy{level}.png",
            "tap MivoButtonLayer/button_menu/map",
            "wait 2.5",
            "expect scene SCENE_MAP",
            "expect missing MivoEffectLayer/native_loading")
    def open_steps(*steps):
        for s in steps:
            say(f"expect visible MivoMainLayer/*/*/step{s}hui false")
    say("# Step 1: face care.")
    fb = body(face, r"tap MivoMainLayer/\*/\*/step1", "05_facecare_")
    say(*fb)
    award_and_back(1, "06")
    say("# The third visit of the map offers the rating prompt; the player rates the game.",
        "expect exists MivoUiLayer/*/*/bg/queren",
        "tap MivoUiLayer/*/*/bg/queren",
        "wait 0.2",
        "expect setting has_pingfen true",
        "expect children MivoUiLayer * 0",
        "# Rating leaves the game: the grown-up gate asks first; here it is closed.",
        "expect exists parent_gate",
        "tap parent_gate/card/close",
        "wait 0.1",
        "expect missing parent_gate")
    open_steps(2)
    say("", "# Step 2: makeup.")
    say(*body(makeup, r"tap MivoMainLayer/\*/\*/step2", "07_makeup_"))
    award_and_back(2, "08")
    open_steps(2, 3)
    say("", "# Step 4: the guitar.")
    gb = body(guitar, r"tap MivoMainLayer/\*/\*/step4", "09_guitar_")
    say(*gb)
    say("tap MivoButtonLayer/next_menu/next", "wait 2.5", "expect scene SCENE_MAP",
        "expect data QinBing 2", "expect data QinTou 2", "expect data QinTi 2", "expect data QinBeiDai 2")
    say("", "# Step 5: the microphone.")
    say(*body(mic, r"tap MivoMainLayer/\*/\*/step5", "10_microphone_"))
    say("wait 0.5", "expect setting trophy 2")
    say("", "# Step 3: dress-up.")
    say(*body(dress, r"tap MivoMainLayer/\*/\*/step3", "11_dressup_"))
    award_and_back(3, "12")
    open_steps(2, 3, 4, 5, 6)
    say("", "# Step 6: the show, with everything chosen on the way.",
        "tap MivoMainLayer/*/*/step6",
        "wait 1.6",
        "expect scene SCENE_SHOW",
        "screenshot whole_game/13_show.png",
        "expect data HuaTongTou 2", "expect data HuaTongBa 3", "expect data HuaTongWei 2",
        "expect data QinTi 2", "expect data XiangLian 2",
        "expect children MivoMainLayer/*/*/girl/face * 1",
        "expect children MivoMainLayer/*/*/girl/qinti * 1",
        "expect children MivoMainLayer/*/*/girl/huatongtou * 1",
        "expect children MivoMainLayer/*/*/girl/xianglian * 1",
        "expect visible MivoMainLayer/*/*/girl/qinti true",
        "expect visible MivoMainLayer/*/*/girl/huatongtou true",
        "# She sings and strums to the song while the lights flash; a tap on the crowd makes",
        "# that third of it jump and cheer.",
        "expect missing MivoUiLayer/cai_view",
        "wait 0.3",
        "expect visible MivoMainLayer/*/*/girl/zui true",
        "screenshot whole_game/14_show_singing.png",
        "tap MivoMainLayer/*/*/guanzhong2@0.17,0.4",
        "wait 0.2",
        "expect position MivoMainLayer/*/*/guanzhong2/guanzhong2_2 340,110",
        "screenshot whole_game/14_show_crowd_jumps.png",
        "# The song's end: a bow, confetti, \"Bravo!\" and the camera offered; then the panel.",
        "waitfor MivoMainLayer/*/*/bravo 20",
        "wait 0.7",
        "screenshot whole_game/15_show_bow.png",
        "wait 1.3",
        "expect exists MivoMainLayer/*/*/camera",
        "screenshot whole_game/15_show_bravo.png",
        "wait 1.2",
        "expect exists MivoUiLayer/cai_view",
        "screenshot whole_game/15_show_you_may_like.png",
        "tap MivoUiLayer/cai_view/*/bg/btn_close",
        "wait 1",
        "expect missing MivoUiLayer/cai_view",
        "# A tap turns her round; a drag moves her across the stage, but never off it.",
        "tap MivoMainLayer/*/*/girl/shenti",
        "wait 0.2",
        "drag MivoMainLayer/*/*/girl/shenti MivoMainLayer/*/*/girl/shenti@-6,0.5 0.5",
        "wait 0.3",
        "screenshot whole_game/16_show_kept_on_stage.png",
        "drag MivoMainLayer/*/*/girl/shenti@0.9,0.5 MivoMainLayer/*/root@0.28,0.46 0.5",
        "wait 0.5",
        "screenshot whole_game/17_show_moved.png",
        "expect setting trophy 3",
        "quit", "")
    return "\n".join(out)


def main():
    path = os.path.join(SCRIPTS, "whole_game.txt")
    text = compose()
    current = open(path, encoding="utf-8").read() if os.path.exists(path) else None
    if current == text:
        return 0
    if "--check" in sys.argv:
        print("out of date (run tools/compose_whole_game.py):", os.path.relpath(path, ROOT))
        return 1
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    print("wrote", os.path.relpath(path, ROOT))
    return 0


if __name__ == "__main__":
    sys.exit(main())
