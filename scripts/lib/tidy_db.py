#!/usr/bin/env python3
"""Writes a compile database of single files from a build folder that compiles them in batches.

    tidy_db.py BUILD_DIR OUT_DIR

A unity build's compile_commands.json names the batch files (each including some of a target's
.cpp files), not the files themselves. Each file a batch includes gets the batch's command, with
the file in the batch's place: the flags of its target, as the build compiles it. Files compiled
alone keep their entry. -Werror is left out (the compiler's warnings are the build's to fail) and so
are GCC options clang does not know, which clang-tidy would otherwise refuse. The database is
written to OUT_DIR/compile_commands.json; the number of files is printed.
"""
import json
import os
import re
import shlex
import sys

INCLUDE = re.compile(r'^#include "([^"]+\.(?:cpp|cxx|cc))"$', re.M)
# Options of the build that clang does not take (warnings only GCC has), or that would fail it.
DROPPED = re.compile(r'^(-Werror|-Wno-subobject-linkage)$')


def main():
    build, out = sys.argv[1], sys.argv[2]
    with open(os.path.join(build, 'compile_commands.json'), encoding='utf-8') as f:
        entries = json.load(f)
    files = {}
    for e in entries:
        directory = e['directory']
        batch = os.path.normpath(os.path.join(directory, e['file']))
        args = e['arguments'] if 'arguments' in e else shlex.split(e['command'])
        args = [a for a in args if not DROPPED.match(a)]
        members = [batch]
        if '/Unity/unity_' in batch:
            with open(batch, encoding='utf-8') as f:
                members = [os.path.normpath(os.path.join(os.path.dirname(batch), m)) for m in INCLUDE.findall(f.read())]
        for m in members:
            own = [m if os.path.normpath(os.path.join(directory, a)) == batch else a for a in args]
            files.setdefault(m, {'directory': directory, 'arguments': own, 'file': m})
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, 'compile_commands.json'), 'w', encoding='utf-8') as f:
        json.dump(list(files.values()), f, indent=1)
    print(len(files))


if __name__ == '__main__':
    main()
