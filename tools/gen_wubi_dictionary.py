#!/usr/bin/env python3
"""Builds data/wubi_dictionary.txt, the built-in Wubi 86 dictionary, from Rime's wubi86.dict.yaml.

Dictionary text: GBK, every line preceded by CR LF, no CR LF after the last line.
One line per code: the code, a blank, then the words of that code separated by
single blanks, in candidate order (weight descending, ties in source order).
Codes are 1 to 4 letters a..y, each once, in ascending byte order. Only words
that encode in GBK are kept, and the words of one line take at most 196 bytes.
The 25 one-letter lines (the level-one short codes, each with its key's
character) and a few well-known rows are fixed as listed below.
"""

import re
import sys

import common

SOURCE = '/usr/share/rime-data/wubi86.dict.yaml'

MAX_WORD_BYTES = 196  # the words of one line, blanks between them included

FIXED_LINES = {
    'a': '工 戈', 'b': '了 子', 'c': '以 又', 'd': '在 石', 'e': '有 月',
    'f': '地 土', 'g': '一 王', 'h': '上 目', 'i': '不 水', 'j': '是 日',
    'k': '中 口', 'l': '国 田', 'm': '同 山', 'n': '民 已', 'o': '为 火',
    'p': '这 之', 'q': '我 金', 'r': '的 白', 's': '要 木', 't': '和 禾',
    'u': '产 立', 'v': '发 女', 'w': '人 八', 'x': '经 弓', 'y': '主 言',
    'aa': '式 戒',
    'aaa': '工',
    'aaaa': '工 恭恭敬敬',
    'wyve': '食 俍 饛 餦 餬 饢 餵 餶 餚 飻 餯 餏 饟',
    'yyyy': '言 方言 文言',
}

CODE = re.compile(r'^[a-y]{1,4}$')


def read_entries(path):
    """(code, word, weight) of every entry of the table, in source order."""
    return [(code, word, weight) for word, code, weight in common.read_rime_table(path)]


def build(entries):
    by_code = {}
    for order, (code, word, weight) in enumerate(entries):
        if not CODE.match(code) or ' ' in word or not word:
            continue
        if common.gbk(word) is None:
            continue
        by_code.setdefault(code, []).append((-weight, order, word))
    lines = {}
    for code, words in by_code.items():
        seen = set()
        line = []
        for _, _, word in sorted(words):
            if word in seen:
                continue
            seen.add(word)
            if len(common.gbk(' '.join(line + [word]))) > MAX_WORD_BYTES:
                break
            line.append(word)
        lines[code] = ' '.join(line)
    lines.update(FIXED_LINES)
    codes = sorted(lines, key=lambda c: c.encode('ascii'))
    return ''.join('\r\n' + code + ' ' + lines[code] for code in codes)


def main():
    common.ensure_packages('rime-data-wubi')
    text = build(read_entries(SOURCE))
    common.write_output('wubi_dictionary.txt', text.encode('gbk'))


if __name__ == '__main__':
    sys.exit(main())
