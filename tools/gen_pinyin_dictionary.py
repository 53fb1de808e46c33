#!/usr/bin/env python3
"""Builds data/pinyin_dictionary.txt, the built-in Pinyin dictionary, from Rime's pinyin_simp.dict.yaml.

Dictionary text: GBK, every line preceded by CR LF, and a CR LF after the last
line. Exactly one word per line: toneless lower-case Pinyin (v for u-umlaut)
with the syllables joined, cut to its first 12 letters, a blank, the word.
Codes in ascending byte order; the lines of one code in candidate order
(weight descending, ties in source order). Only words that encode in GBK.
"""

import re
import sys

import common

SOURCE = '/usr/share/rime-data/pinyin_simp.dict.yaml'

MAX_CODE_LETTERS = 12

SYLLABLES = re.compile(r'^[a-z]+( [a-z]+)*$')


def read_entries(path):
    return [(code.replace('ü', 'v'), word, weight)
            for word, code, weight in common.read_rime_table(path)]


def build(entries):
    rows = []
    seen = set()
    for order, (reading, word, weight) in enumerate(entries):
        if not SYLLABLES.match(reading) or not word or ' ' in word:
            continue
        if common.gbk(word) is None:
            continue
        code = reading.replace(' ', '')[:MAX_CODE_LETTERS]
        if (code, word) in seen:
            continue
        seen.add((code, word))
        rows.append((code.encode('ascii'), -weight, order, word))
    rows.sort()
    return ''.join('\r\n' + code.decode('ascii') + ' ' + word
                   for code, _, _, word in rows) + '\r\n'


def main():
    common.ensure_packages('rime-data-pinyin-simp')
    text = build(read_entries(SOURCE))
    common.write_output('pinyin_dictionary.txt', text.encode('gbk'))


if __name__ == '__main__':
    sys.exit(main())
