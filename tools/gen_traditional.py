#!/usr/bin/env python3
"""Builds data/traditional.bin, simplified to traditional GBK characters, from OpenCC's STCharacters.

For each GBK double-byte character that OpenCC's STCharacters table lists, the
first of its traditional forms that has a GBK code, when that form differs
from the character itself.

Layout: 23,940 slots, one per GBK double-byte code (lead 0x81..0xFE, trail
0x40..0xFE without 0x7F, slot = (lead - 0x81) * 190 + trail - 0x40, minus 1
from trail 0x80 on), each the two GBK bytes of the traditional form, or two
zero bytes where the character stays as it is.
"""

import os
import subprocess
import sys
import tempfile

import common

SOURCE = '/usr/share/opencc/STCharacters.ocd2'


def read_table(path):
    """OpenCC's compiled table back to text: 'simplified<TAB>traditional ...' lines."""
    with tempfile.TemporaryDirectory() as work:
        text = os.path.join(work, 'STCharacters.txt')
        subprocess.run(['opencc_dict', '-i', path, '-o', text, '-f', 'ocd2', '-t', 'text'],
                       check=True)
        with open(text, encoding='utf-8') as source:
            lines = source.read().splitlines()
    table = {}
    for line in lines:
        simplified, forms = line.split('\t')
        table[simplified] = forms.split(' ')
    return table


def build(table):
    slots = bytearray(2 * common.GBK_SLOTS)
    count = 0
    for lead, trail, char in common.gbk_characters():
        for form in table.get(char, []):
            code = common.gbk(form)
            if code is None or len(form) != 1:
                continue
            if form != char:
                slot = common.gbk_index(lead, trail)
                slots[2 * slot:2 * slot + 2] = code
                count += 1
            break
    return bytes(slots), count


def main():
    common.ensure_packages('opencc', 'libopencc1.1')
    common.require_tool('opencc_dict')
    content, count = build(read_table(SOURCE))
    common.write_output('traditional.bin', content)
    print('  %d characters' % count)


if __name__ == '__main__':
    sys.exit(main())
