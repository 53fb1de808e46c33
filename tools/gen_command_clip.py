#!/usr/bin/env python3
"""Builds data/command.wav, the click played before a command key, by synthesis.

RIFF WAVE with the plain 44-byte header: 11,025 Hz, two identical channels,
16-bit samples, 2,500 frames (10,044 bytes in all). The sound: a faint start,
the loudest attack about 90 ms in, a second, weaker attack about 200 ms in that
is still sounding at the end; peak at 44 % of full scale. Computed here with
no randomness beyond a fixed-seed generator, so every run gives the same bytes.
"""

import math
import struct
import sys

import common
from gen_key_clips import wave_file

RATE = 11025
FRAMES = 2500
PEAK = 0.44


def noise(seed=0x2545F491):
    """A fixed sequence of values in [-1, 1) (32-bit linear congruential generator)."""
    state = seed
    while True:
        state = (state * 1664525 + 1013904223) & 0xFFFFFFFF
        yield state / 2**31 - 1.0


def attack(t, onset, level, decay, tones):
    """One strike: a sharp rise at onset, then damped tones."""
    if t < onset:
        return 0.0
    age = t - onset
    rise = min(1.0, age / 0.0015)
    envelope = level * rise * math.exp(-age / decay)
    return envelope * sum(a * math.sin(2 * math.pi * f * age) for f, a in tones)


def build():
    random = noise()
    smooth = 0.0
    signal = []
    for n in range(FRAMES):
        t = n / RATE
        # faint start: a soft, slowly growing rustle before the first strike
        smooth = 0.7 * smooth + 0.3 * next(random)
        value = 0.04 * min(1.0, t / 0.08) * smooth if t < 0.09 else 0.0
        value += attack(t, 0.088, 1.0, 0.012, [(1850, 0.6), (3100, 0.3), (520, 0.25)])
        value += attack(t, 0.198, 0.6, 0.02, [(1650, 0.6), (2900, 0.3), (480, 0.25)])
        signal.append(value)
    scale = PEAK * 32767 / max(abs(v) for v in signal)
    frames = b''.join(struct.pack('<hh', s, s) for s in (round(v * scale) for v in signal))
    return wave_file(frames, RATE, 2)


def main():
    content = build()
    assert len(content) == 10044
    common.write_output('command.wav', content)


if __name__ == '__main__':
    sys.exit(main())
