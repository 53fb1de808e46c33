#!/usr/bin/env python3
"""Builds data/clips/key_*.wav, the seventeen key sound clips, spoken by espeak-ng.

Each clip is the word of one digit or operator key, spoken by espeak-ng's
Mandarin voice, cut to the sound (leading and trailing silence removed),
normalised and converted by sox to 16,000 Hz mono signed 16-bit samples, and
written as a RIFF WAVE file with exactly a 44-byte header ("RIFF", "WAVE",
a 16-byte "fmt " chunk, then the "data" chunk) and no other chunk. Every clip
lasts less than 0.6 s. The main keyboard's minus key ("—") and the keypad's
minus key ("-") speak different words.
"""

import os
import struct
import subprocess
import sys
import tempfile

import common

RATE = 16000
MAX_SECONDS = 0.6
SPEED = 200  # words per minute

# file name, key text, spoken word
CLIPS = [
    ('key_0.wav', '0', '零'),
    ('key_1.wav', '1', '一'),
    ('key_2.wav', '2', '二'),
    ('key_3.wav', '3', '三'),
    ('key_4.wav', '4', '四'),
    ('key_5.wav', '5', '五'),
    ('key_6.wav', '6', '六'),
    ('key_7.wav', '7', '七'),
    ('key_8.wav', '8', '八'),
    ('key_9.wav', '9', '九'),
    ('key_dash.wav', '—', '杠'),
    ('key_plus.wav', '+', '加'),
    ('key_minus.wav', '-', '减'),
    ('key_times.wav', '*', '乘'),
    ('key_divide.wav', '/', '除'),
    ('key_point.wav', '.', '点'),
    ('key_equals.wav', '＝', '等于'),
]


def wave_file(samples, rate, channels):
    """A RIFF WAVE file of 16-bit PCM samples with the plain 44-byte header."""
    block = 2 * channels
    header = b'RIFF' + struct.pack('<I', 36 + len(samples)) + b'WAVE'
    header += b'fmt ' + struct.pack('<IHHIIHH', 16, 1, channels, rate, rate * block, block, 16)
    header += b'data' + struct.pack('<I', len(samples))
    return header + samples


def speak(word, work):
    spoken = os.path.join(work, 'spoken.wav')
    raw = os.path.join(work, 'clip.raw')
    subprocess.run(['espeak-ng', '-v', 'cmn', '-s', str(SPEED), '-w', spoken, word], check=True)
    subprocess.run(['sox', '-R', '-D', spoken,
                    '-t', 'raw', '-e', 'signed-integer', '-b', '16', '-c', '1', '-r', str(RATE),
                    '-L', raw,
                    'silence', '1', '0.005', '0.5%', 'fade', 't', '0.005', 'reverse',
                    'silence', '1', '0.005', '0.5%', 'fade', 't', '0.02', 'reverse',
                    'gain', '-3', 'rate', '-v', str(RATE), 'norm', '-1'],
                   check=True)
    with open(raw, 'rb') as clip:
        return clip.read()


def main():
    common.ensure_packages('espeak-ng', 'sox')
    with tempfile.TemporaryDirectory() as work:
        for name, key, word in CLIPS:
            samples = speak(word, work)
            seconds = len(samples) / 2 / RATE
            if not 0 < seconds < MAX_SECONDS:
                sys.exit('clip of %s lasts %.3f s' % (key, seconds))
            common.write_output(os.path.join('clips', name), wave_file(samples, RATE, 1))
            print('  %s %s %d ms' % (key, word, seconds * 1000))


if __name__ == '__main__':
    sys.exit(main())
