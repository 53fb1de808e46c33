#!/usr/bin/env python3
"""Builds data/character_pinyin.bin, the Pinyin of every GBK character, from Unihan kMandarin.

Each GBK double-byte character gets its first kMandarin reading, without tone,
in lower case, with v for u-umlaut; characters without a reading get none.

Layout:
  23,940 slots, one per GBK double-byte code (lead 0x81..0xFE, trail 0x40..0xFE
  without 0x7F, slot = (lead - 0x81) * 190 + trail - 0x40, minus 1 from trail
  0x80 on), each a big-endian 16-bit syllable number, 0 for no reading;
  then the syllables, number 1 first, each 8 bytes: lower-case letters padded
  with zero bytes. The syllables are in ascending byte order, each once.
"""

import bz2
import re
import struct
import sys
import unicodedata

import common

SOURCE = '/usr/share/unicode/Unihan_Readings.txt.bz2'

SYLLABLE_BYTES = 8


def toneless(reading):
    """'lǜ' -> 'lv', 'zhōng' -> 'zhong'."""
    decomposed = unicodedata.normalize('NFD', reading.lower())
    decomposed = decomposed.replace('u\u0308', 'v')
    plain = ''.join(c for c in decomposed if not unicodedata.combining(c))
    if not re.fullmatch(r'[a-z]{1,%d}' % SYLLABLE_BYTES, plain):
        raise ValueError('unexpected reading %r' % reading)
    return plain


def read_readings(path):
    readings = {}
    with bz2.open(path, 'rt', encoding='utf-8') as source:
        for line in source:
            fields = line.rstrip('\n').split('\t')
            if len(fields) == 3 and fields[1] == 'kMandarin':
                code_point = int(fields[0][2:], 16)
                readings[chr(code_point)] = toneless(fields[2].split(' ')[0])
    return readings


def build(readings):
    by_slot = {}
    for lead, trail, char in common.gbk_characters():
        if char in readings:
            by_slot[common.gbk_index(lead, trail)] = readings[char]
    syllables = sorted(set(by_slot.values()), key=lambda s: s.encode('ascii'))
    number = {s: i + 1 for i, s in enumerate(syllables)}
    slots = [number.get(by_slot.get(i), 0) for i in range(common.GBK_SLOTS)]
    table = struct.pack('>%dH' % common.GBK_SLOTS, *slots)
    names = b''.join(s.encode('ascii').ljust(SYLLABLE_BYTES, b'\0') for s in syllables)
    return table + names, len(by_slot), len(syllables)


def main():
    common.ensure_packages('unicode-data')
    content, characters, syllables = build(read_readings(SOURCE))
    common.write_output('character_pinyin.bin', content)
    print('  %d characters, %d syllables' % (characters, syllables))


if __name__ == '__main__':
    sys.exit(main())
