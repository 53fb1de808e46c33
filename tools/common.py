"""Helpers shared by the data generators: Debian packages, GBK and file output."""

import os
import shutil
import subprocess
import sys

TOOLS_DIR = os.path.dirname(os.path.abspath(__file__))
# Where the generated files go: data/, or IME_DATA_OUT when set (tools/generate-all --check).
DATA_DIR = os.environ.get('IME_DATA_OUT') or os.path.join(os.path.dirname(TOOLS_DIR), 'data')


def ensure_packages(*packages):
    """Installs the Debian packages that are missing (apt-get, as root)."""
    missing = []
    for package in packages:
        result = subprocess.run(
            ['dpkg-query', '-W', '-f=${Status}', package],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        if 'install ok installed' not in result.stdout:
            missing.append(package)
    if not missing:
        return
    print('installing ' + ' '.join(missing), file=sys.stderr)
    prefix = [] if os.geteuid() == 0 else ['sudo']
    env = dict(os.environ, DEBIAN_FRONTEND='noninteractive')
    install = prefix + ['apt-get', 'install', '-y', '--no-install-recommends'] + missing
    if subprocess.run(install, env=env).returncode != 0:
        subprocess.run(prefix + ['apt-get', 'update'], env=env, check=True)
        subprocess.run(install, env=env, check=True)


def require_tool(name):
    if shutil.which(name) is None:
        sys.exit('missing tool: ' + name)


def read_rime_table(path):
    """(word, code, weight) of every entry of a Rime .dict.yaml table, in source
    order; the code is the table's second column as it stands."""
    with open(path, encoding='utf-8') as source:
        lines = source.read().split('\n')
    body = lines[lines.index('...') + 1:]
    entries = []
    for line in body:
        if not line or line.startswith('#'):
            continue
        fields = line.split('\t')
        weight = float(fields[2]) if len(fields) > 2 and fields[2] else 0
        entries.append((fields[0], fields[1], weight))
    return entries


def gbk(text):
    """The GBK bytes of a text, or None when a character has no GBK code."""
    try:
        return text.encode('gbk')
    except UnicodeEncodeError:
        return None


# GBK double-byte codes: lead byte 0x81..0xFE, trail byte 0x40..0xFE without 0x7F.
GBK_LEADS = range(0x81, 0xFF)
GBK_TRAILS = [t for t in range(0x40, 0xFF) if t != 0x7F]


def gbk_index(lead, trail):
    """Slot of a double-byte code in a table indexed by GBK code."""
    return (lead - 0x81) * 190 + (trail - 0x40 if trail < 0x7F else trail - 0x41)


GBK_SLOTS = 126 * 190


def gbk_characters():
    """Every double-byte GBK code that decodes to one character: (lead, trail, char)."""
    for lead in GBK_LEADS:
        for trail in GBK_TRAILS:
            try:
                char = bytes((lead, trail)).decode('gbk')
            except UnicodeDecodeError:
                continue
            yield lead, trail, char


def write_output(name, content):
    path = os.path.join(DATA_DIR, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as out:
        out.write(content)
    print('%-28s %9d bytes' % (name, len(content)))
