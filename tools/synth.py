# SPDX-License-Identifier: MIT
"""Small deterministic sound synthesiser for the game's effects and its background tune.

render(recipe) returns mono float samples in -1..1 at RATE; a recipe is a dict with a "kind"
(one of the functions in KINDS) and that kind's parameters. Randomness is seeded per recipe,
so the same recipe always gives the same sound.
"""

import math
import random
import struct
import wave

RATE = 22050
TAU = 2 * math.pi


def note_hz(n):
    """Frequency of a MIDI note number."""
    return 440.0 * 2 ** ((n - 69) / 12)


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def mix_into(dst, src, at=0.0, gain=1.0):
    start = int(at * RATE)
    if start + len(src) > len(dst):
        dst.extend([0.0] * (start + len(src) - len(dst)))
    for i, v in enumerate(src):
        dst[start + i] += v * gain
    return dst


def env_decay(n, attack, decay):
    """Attack in seconds, then exponential decay with time constant `decay` seconds."""
    a = max(1, int(attack * RATE))
    out = []
    for i in range(n):
        if i < a:
            out.append(i / a)
        else:
            out.append(math.exp(-(i - a) / (decay * RATE)))
    return out


def tone(freq, seconds, attack=0.005, decay=0.2, wave_shape="sine", sweep=1.0, partials=None):
    """One note; sweep multiplies the frequency by the end; partials=[(ratio, gain, decay_scale)]."""
    n = int(seconds * RATE)
    env = env_decay(n, attack, decay)
    out = [0.0] * n
    parts = partials or [(1.0, 1.0, 1.0)]
    for ratio, gain, dscale in parts:
        phase = 0.0
        for i in range(n):
            f = freq * ratio * (sweep ** (i / n))
            phase += TAU * f / RATE
            if wave_shape == "sine":
                s = math.sin(phase)
            elif wave_shape == "triangle":
                s = 2 / math.pi * math.asin(math.sin(phase))
            elif wave_shape == "square":
                s = 0.6 if math.sin(phase) >= 0 else -0.6
            else:  # soft saw
                s = sum(math.sin(phase * k) / k for k in (1, 2, 3, 4)) * 0.55
            e = env[i] if dscale == 1.0 else env[i] ** (1 / dscale)
            out[i] += s * e * gain
    return out


def noise(rng, seconds):
    return [rng.uniform(-1, 1) for _ in range(int(seconds * RATE))]


def lowpass(samples, cutoff):
    """One-pole low-pass; cutoff may be a number or a function of the position 0..1."""
    out = []
    y = 0.0
    n = max(1, len(samples))
    for i, x in enumerate(samples):
        c = cutoff(i / n) if callable(cutoff) else cutoff
        a = 1 - math.exp(-TAU * c / RATE)
        y += a * (x - y)
        out.append(y)
    return out


def highpass(samples, cutoff):
    low = lowpass(samples, cutoff)
    return [x - l for x, l in zip(samples, low)]


def shape(samples, envelope):
    n = max(1, len(samples))
    return [s * envelope(i / n) for i, s in enumerate(samples)]


def loop_edges(samples, fade=0.03):
    """Short fades at both ends so that a looping effect does not click at the seam."""
    f = int(fade * RATE)
    for i in range(min(f, len(samples) // 2)):
        samples[i] *= i / f
        samples[-1 - i] *= i / f
    return samples


def bell(t):
    return math.sin(math.pi * t)




def k_click(p, rng):
    out = tone(p.get("freq", 1800), 0.06, attack=0.001, decay=0.012, sweep=0.6)
    tick = shape(highpass(noise(rng, 0.01), 2000), lambda t: 1 - t)
    return mix_into(out, tick, 0, 0.5)


def k_chime(p, rng):
    out = []
    notes = p.get("notes", [84, 88, 91])
    step = p.get("step", 0.08)
    for i, n in enumerate(notes):
        bell_tone = tone(note_hz(n), p.get("length", 0.9), attack=0.002, decay=p.get("decay", 0.25),
                         partials=[(1, 1, 1), (2.76, 0.35, 0.5), (5.4, 0.15, 0.3)])
        mix_into(out, bell_tone, i * step, 0.5)
    return out


def k_twinkle(p, rng):
    out = silence(p.get("length", 0.8))
    for _ in range(p.get("count", 9)):
        at = rng.uniform(0, p.get("length", 0.8) - 0.25)
        mix_into(out, tone(note_hz(rng.choice([88, 91, 93, 96, 100, 103])), 0.25, 0.001, 0.06), at, 0.35)
    return out


def k_whoosh(p, rng):
    length = p.get("length", 0.4)
    lo, hi = p.get("from", 300), p.get("to", 3000)
    n = lowpass(noise(rng, length), lambda t: lo + (hi - lo) * bell(t))
    return shape(n, lambda t: bell(t) ** 1.5 * 2.2)


def k_swish(p, rng):
    length = p.get("length", 0.25)
    n = highpass(noise(rng, length), p.get("cut", 1500))
    return shape(n, lambda t: (t / 0.3 if t < 0.3 else (1 - t) / 0.7) * 0.8)


def k_spray(p, rng):
    length = p.get("length", 1.5)
    n = highpass(lowpass(noise(rng, length), 6000), 900)
    wobble = p.get("wobble", 7)
    n = [s * (0.75 + 0.25 * math.sin(TAU * wobble * i / RATE)) * 0.8 for i, s in enumerate(n)]
    return loop_edges(n)


def k_steam(p, rng):
    length = p.get("length", 1.4)
    n = lowpass(highpass(noise(rng, length), 1200), lambda t: 2500 + 2500 * t)
    n = shape(n, lambda t: min(1.0, t * 8) * (0.8 + 0.2 * math.sin(TAU * 2 * t)))
    return loop_edges(n)


def k_dryer(p, rng):
    length = p.get("length", 1.6)
    hum = tone(p.get("hum", 110), length, attack=0.05, decay=1000, wave_shape="saw")
    whirr = tone(p.get("hum", 110) * 3.02, length, attack=0.05, decay=1000)
    air = lowpass(noise(rng, length), 1800)
    out = [0.25 * h + 0.08 * w + 0.9 * a for h, w, a in zip(hum, whirr, air)]
    return loop_edges(out)


def k_bubbles(p, rng):
    length = p.get("length", 0.7)
    out = silence(length)
    for _ in range(p.get("count", 6)):
        f = rng.uniform(500, 1100)
        mix_into(out, tone(f, 0.09, 0.002, 0.03, sweep=2.2), rng.uniform(0, length - 0.1), 0.5)
    return out


def k_boing(p, rng):
    n = int(p.get("length", 0.35) * RATE)
    out = []
    phase = 0.0
    base = p.get("freq", 330)
    for i in range(n):
        t = i / RATE
        f = base * (1 + 0.6 * math.exp(-t * 12)) * (1 + 0.08 * math.sin(TAU * 18 * t))
        phase += TAU * f / RATE
        out.append(math.sin(phase) * math.exp(-t * 7) * 0.7)
    return out


def k_pop(p, rng):
    out = shape(lowpass(noise(rng, 0.08), 2500), lambda t: (1 - t) ** 3)
    out = [s * 1.6 for s in out]
    if p.get("sparkle", True):
        mix_into(out, k_twinkle({"length": 0.6, "count": 7}, rng), 0.05, 0.8)
    return out


def k_thunk(p, rng):
    out = tone(p.get("freq", 160), 0.25, 0.002, 0.06, sweep=0.5)
    mix_into(out, shape(lowpass(noise(rng, 0.03), 3000), lambda t: 1 - t), 0, 0.6)
    return out


def k_shutter(p, rng):
    out = silence(0.25)
    for at, g in ((0.0, 1.0), (0.07, 0.7)):
        burst = shape(highpass(noise(rng, 0.035), 1500), lambda t: (1 - t) ** 2)
        mix_into(out, burst, at, g)
        mix_into(out, tone(900, 0.03, 0.001, 0.008), at, 0.4)
    return out


def k_snips(p, rng):
    length = p.get("length", 0.9)
    out = silence(length)
    step = p.get("step", 0.3)
    at = 0.02
    while at < length - 0.1:
        mix_into(out, shape(highpass(noise(rng, 0.06), 3000), lambda t: (1 - t) ** 2), at, 0.8)
        mix_into(out, tone(2400, 0.05, 0.001, 0.01), at + 0.03, 0.3)
        at += step
    return loop_edges(out, 0.005)


def k_ticks(p, rng):
    """Regular mechanical ticks over a motor hum (sewing machine)."""
    length = p.get("length", 1.2)
    out = [0.15 * s for s in tone(p.get("hum", 90), length, 0.02, 1000, wave_shape="saw")]
    at = 0.0
    while at < length - 0.03:
        mix_into(out, shape(highpass(noise(rng, 0.02), 2000), lambda t: 1 - t), at, 0.6)
        at += p.get("step", 0.07)
    return loop_edges(out, 0.005)


def k_ratchet(p, rng):
    """Clicks that speed up (a tape measure rolling in)."""
    out = silence(p.get("length", 0.6))
    at, gap = 0.0, 0.06
    while at < len(out) / RATE - 0.02:
        mix_into(out, tone(3000, 0.012, 0.0005, 0.003), at, 0.5)
        mix_into(out, shape(highpass(noise(rng, 0.01), 3000), lambda t: 1 - t), at, 0.4)
        at += gap
        gap = max(0.012, gap * 0.9)
    return out


def k_puff(p, rng):
    out = silence(p.get("length", 0.4))
    for i in range(p.get("count", 2)):
        puff = shape(lowpass(noise(rng, 0.15), 1200), bell)
        mix_into(out, puff, i * 0.16, 1.2)
    return out


def k_boom(p, rng):
    length = p.get("length", 1.2)
    rumble = shape(lowpass(noise(rng, length), lambda t: 900 * (1 - t) + 80), lambda t: math.exp(-t * 5))
    out = [s * 3.0 for s in rumble]
    mix_into(out, tone(70, 0.6, 0.002, 0.2, sweep=0.5), 0, 0.8)
    return out


def k_fanfare(p, rng):
    out = []
    notes = p.get("notes", [72, 76, 79, 84])
    for i, n in enumerate(notes):
        length = 0.5 if i == len(notes) - 1 else 0.16
        mix_into(out, tone(note_hz(n), length + 0.3, 0.01, 0.25 if i == len(notes) - 1 else 0.1,
                           wave_shape="saw"), i * 0.13, 0.4)
    mix_into(out, k_twinkle({"length": 0.9, "count": 8}, rng), 0.4, 0.6)
    return out


def k_cheer(p, rng):
    length = p.get("length", 2.6)
    n = int(length * RATE)
    crowd = [0.0] * n
    for band in (500, 900, 1400, 2100):
        voice = lowpass(highpass(noise(rng, length), band * 0.6), band)
        rate = rng.uniform(3, 7)
        off = rng.uniform(0, 6)
        for i in range(n):
            t = i / RATE
            crowd[i] += voice[i] * (0.6 + 0.4 * math.sin(TAU * rate * t + off)) * 1.3
    out = shape(crowd, lambda t: min(1.0, t * 6) * (1 - t) ** 0.7)
    for _ in range(int(length * 14)):  # claps
        at = rng.uniform(0, length * 0.85)
        mix_into(out, shape(highpass(noise(rng, 0.02), 1500), lambda t: (1 - t) ** 3), at, 0.35)
    for _ in range(2):  # whistles
        at = rng.uniform(0.2, length * 0.6)
        mix_into(out, tone(rng.uniform(1800, 2400), 0.5, 0.05, 0.25, sweep=1.3), at, 0.15)
    return out


def k_tune(p, rng):
    """A cheerful 8-bar loop: bass, chords, melody, light drums; exact bar length so it loops."""
    bpm = p.get("bpm", 112)
    beat = 60 / bpm
    bars = p.get("chords", [[60, 64, 67], [57, 60, 64], [53, 57, 60], [55, 59, 62]] * 2)
    melody = p.get("melody", [76, 79, 81, 79, 76, 74, 72, 74, 72, 76, 74, 72, 69, 67, 69, 72,
                              77, 76, 74, 72, 74, 76, 79, 76, 74, 72, 71, 72, 74, 71, 67, 0])
    total = len(bars) * 4 * beat
    out = silence(total + 1.0)
    for b, chord in enumerate(bars):
        t0 = b * 4 * beat
        mix_into(out, tone(note_hz(chord[0] - 12), 4 * beat, 0.01, 0.8, wave_shape="triangle"), t0, 0.35)
        for k in (0, 2):
            mix_into(out, tone(note_hz(chord[0] - 12), beat, 0.01, 0.3, wave_shape="triangle"), t0 + (k + 1) * beat, 0.25)
        for k in range(4):
            for n in chord:
                mix_into(out, tone(note_hz(n), beat * 0.5, 0.005, 0.09, wave_shape="square"), t0 + k * beat + beat * 0.5, 0.05)
        for k in range(4):  # kick on every beat, hat on the off-beats
            mix_into(out, tone(120, 0.18, 0.001, 0.05, sweep=0.35), t0 + k * beat, 0.5)
            mix_into(out, shape(highpass(noise(rng, 0.04), 5000), lambda t: (1 - t) ** 3), t0 + k * beat + beat / 2, 0.18)
    step = beat  # one melody note a beat
    for i, n in enumerate(melody):
        if n:
            mix_into(out, tone(note_hz(n), step * 0.95, 0.01, 0.25, partials=[(1, 1, 1), (2, 0.3, 0.6), (3, 0.1, 0.4)]),
                     i * step, 0.3)
    # Fold the tail that runs past the end back onto the start, so the loop is seamless.
    end = int(total * RATE)
    for i in range(end, len(out)):
        out[i - end] += out[i]
    return out[:end]


def pluck(freq, seconds, damping=0.996, rng=None, bright=0.5):
    """A plucked string (Karplus-Strong): a burst of noise circulating in a delay line."""
    rng = rng or random.Random(1)
    period = max(2, int(RATE / freq))
    line = [rng.uniform(-1, 1) for _ in range(period)]
    out = []
    prev = 0.0
    for i in range(int(seconds * RATE)):
        x = line[i % period]
        y = damping * (bright * x + (1 - bright) * prev)
        prev = x
        line[i % period] = y
        out.append(x)
    return shape(out, lambda t: min(1.0, t * 400))


def strum(chord, seconds, rng, spread=0.018, down=True):
    """The strings of a chord plucked one after another, low to high (down) or back."""
    out = silence(seconds)
    notes = chord if down else list(reversed(chord))
    for k, n in enumerate(notes):
        mix_into(out, pluck(note_hz(n), seconds - k * spread, rng=rng), k * spread, 0.4)
    return out


def resonate(samples, freq, width):
    """A two-pole resonator: lets through a band round `freq` (a formant of a voice)."""
    r = math.exp(-math.pi * width / RATE)
    c = 2 * r * math.cos(TAU * freq / RATE)
    y1 = y2 = 0.0
    out = []
    for x in samples:
        y = (1 - r) * x + c * y1 - r * r * y2
        y2, y1 = y1, y
        out.append(y)
    return out


def sung(freq, seconds, rng, vibrato=5.5):
    """One sung "la": a buzzing voice shaped by the formants of "ah", after a short "l" glide."""
    n = int(seconds * RATE)
    buzz = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = freq * (1 + 0.012 * math.sin(TAU * vibrato * t) * min(1.0, t * 4))
        phase += f / RATE
        buzz.append(2 * (phase % 1.0) - 1)
    # "l" is a closed, darker sound: the upper formant opens over the first 60 ms.
    low = resonate(buzz, 750, 120)
    high = resonate(buzz, 1150, 140)
    air = resonate(buzz, 2600, 300)
    out = []
    for i in range(n):
        opening = min(1.0, i / (0.06 * RATE))
        out.append(low[i] + (0.2 + 0.8 * opening) * 0.8 * high[i] + 0.25 * opening * air[i])
    return shape(out, lambda t: min(1.0, t * 12) * (1 - t) ** 0.6)


def echo(samples, delay, feedback, repeats):
    out = list(samples) + silence(delay * repeats)
    for k in range(1, repeats + 1):
        mix_into(out, samples, delay * k, feedback ** k)
    return out


def k_song(p, rng):
    """A short sung song with a strummed guitar, a bass and light drums. "melody" lists
    [note, beats] pairs (note 0 is a rest); "chords" one chord a bar; the song lasts exactly
    bars x 4 beats, and the last chord rings on past it."""
    beat = 60 / p.get("bpm", 120)
    chords = p["chords"]
    total = len(chords) * 4 * beat
    out = silence(total + 2.0)
    for b, chord in enumerate(chords):
        t0 = b * 4 * beat
        last = b == len(chords) - 1
        for k in range(1 if last else 4):  # down-strums on the beats; the last bar one long chord
            mix_into(out, strum(chord, 2.0 if last else beat * 1.2, rng, down=k % 2 == 0), t0 + k * beat, 0.5)
        mix_into(out, tone(note_hz(chord[0] - 12), 4 * beat if last else 2 * beat, 0.01, 0.5,
                           wave_shape="triangle"), t0, 0.35)
        if not last:
            mix_into(out, tone(note_hz(chord[0] - 5), 2 * beat, 0.01, 0.4, wave_shape="triangle"), t0 + 2 * beat, 0.3)
        for k in range(1 if last else 4):
            mix_into(out, tone(110, 0.18, 0.001, 0.05, sweep=0.35), t0 + k * beat, 0.3)
            if not last:
                mix_into(out, shape(highpass(noise(rng, 0.04), 5000), lambda t: (1 - t) ** 3),
                         t0 + k * beat + beat / 2, 0.15)
    at = 0.0
    for note, beats in p["melody"]:
        if note:
            mix_into(out, sung(note_hz(note), beats * beat * 0.92, rng), at, 0.35)
        at += beats * beat
    if abs(at - total) > 1e-6:
        raise ValueError(f"the melody lasts {at / beat} beats, the chords {total / beat}")
    return out


def k_strum(p, rng):
    """One chord strummed across the strings, ringing out."""
    return strum(p.get("chord", [55, 59, 62, 67, 71, 79]), p.get("length", 1.6), rng,
                 spread=p.get("spread", 0.022))


def k_sizzle(p, rng):
    """Solder meeting a hot iron: a hiss that crackles and dies away, with a soft tick."""
    length = p.get("length", 0.6)
    hiss = shape(highpass(noise(rng, length), 3500), lambda t: min(1.0, t * 30) * (1 - t) ** 1.5)
    out = [s * 0.6 for s in hiss]
    for _ in range(p.get("crackles", 14)):
        mix_into(out, shape(highpass(noise(rng, 0.006), 2500), lambda t: 1 - t), rng.uniform(0, length * 0.7), 0.8)
    mix_into(out, tone(1900, 0.04, 0.001, 0.01), 0, 0.3)
    return out


def k_lala(p, rng):
    """A little sung "la-la" that echoes, as from a microphone in a big hall."""
    out = []
    at = 0.0
    for note, seconds in p.get("notes", [[79, 0.2], [76, 0.32]]):
        mix_into(out, sung(note_hz(note), seconds, rng), at, 0.6)
        at += seconds + 0.02
    return echo(out, p.get("delay", 0.16), p.get("feedback", 0.45), p.get("repeats", 4))


KINDS = {name[2:]: fn for name, fn in globals().items() if name.startswith("k_")}


def render(recipe):
    kind = recipe["kind"]
    if kind not in KINDS:
        raise ValueError(f"unknown sound kind {kind!r}")
    rng = random.Random(recipe.get("seed", 1))
    samples = KINDS[kind](recipe, rng)
    peak = max(1e-6, max(abs(s) for s in samples))
    gain = recipe.get("gain", 0.8) / peak
    return [s * gain for s in samples]


def write_wav(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32767)) for s in samples))
