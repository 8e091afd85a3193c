#!/usr/bin/env python3
"""Runs clang-tidy on translation units in parallel and fails on anything it finds.

    tidy_run.py BUILD_DIR JOBS [--header-filter RE] [--checks C] [--extra-arg A]... [--diff FILE] UNIT...

Each unit is checked by one clang-tidy process with colour off, its output kept whole and printed
after it ends. With --diff (a unified diff with no context, `git diff -U0`), each unit is checked
only on the lines the diff adds to it (the units are then the diff's files). The run fails (exit 1)
when any clang-tidy process exits other than 0 — with `WarningsAsErrors: '*'` in .clang-tidy a
finding does — or prints a finding; the closing line counts both.
"""
import argparse
import json
import re
import shutil
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

FINDING = re.compile(r'(warning|error): .* \[[a-z][a-zA-Z0-9.,-]*\]$')
COLOUR = re.compile(r'\x1b\[[0-9;]*[A-Za-z]')


def changed_lines(diff_text):
    """{file: [[first, last], ...]} of the lines a -U0 diff adds."""
    lines, name = {}, None
    for line in diff_text.splitlines():
        m = re.match(r'^\+\+\+ (?:b/)?(\S+)', line)
        if m:
            name = None if m.group(1) == '/dev/null' else m.group(1)
            continue
        m = re.match(r'^@@ .* \+(\d+)(?:,(\d+))? @@', line)
        if m and name:
            first, count = int(m.group(1)), int(m.group(2) or 1)
            if count:
                lines.setdefault(name, []).append([first, first + count - 1])
    return lines


def main():
    p = argparse.ArgumentParser()
    p.add_argument('build')
    p.add_argument('jobs', type=int)
    p.add_argument('--header-filter')
    p.add_argument('--checks')
    p.add_argument('--diff')
    p.add_argument('--extra-arg', action='append', default=[])
    p.add_argument('--binary', default=shutil.which('clang-tidy-14') or 'clang-tidy')
    p.add_argument('units', nargs='*')
    a = p.parse_intermixed_args()

    commands = []
    base = [a.binary, '-p', a.build, '--quiet', '--use-color=false']
    if a.checks:
        base.append('-checks=' + a.checks)
    if a.header_filter:
        base.append('-header-filter=' + a.header_filter)
    base += ['--extra-arg=' + e for e in a.extra_arg]
    if a.diff is not None:
        with open(a.diff, encoding='utf-8', errors='replace') as f:
            spans = changed_lines(f.read())
        wanted = set(a.units)
        for name, ranges in sorted(spans.items()):
            if wanted and name not in wanted:
                continue
            if not re.search(r'\.(cpp|h)$', name):
                continue
            filt = json.dumps([{'name': name, 'lines': ranges}])
            commands.append((name, base + ['-line-filter=' + filt, name]))
    else:
        commands = [(u, base + [u]) for u in a.units]

    def run(item):
        name, cmd = item
        proc = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        return name, proc.returncode, COLOUR.sub('', proc.stdout.decode('utf-8', 'replace'))

    failed, findings = [], 0
    with ThreadPoolExecutor(max_workers=max(1, a.jobs)) as pool:
        for name, code, out in pool.map(run, commands):
            hits = [l for l in out.splitlines() if FINDING.search(l)]
            findings += len(hits)
            if code != 0 or hits:
                failed.append(name)
                kept = [l for l in out.splitlines()
                        if not re.match(r'^\d+ warnings? (and \d+ errors? )?generated\.$', l)
                        and not l.startswith(('Suppressed ', 'Use -header-filter'))]
                print('\n'.join(kept))
                if code != 0 and not hits:
                    print(f'{name}: clang-tidy ended with status {code}')
    print(f'tidy_run: {len(commands)} unit(s) checked, {findings} finding(s), {len(failed)} unit(s) failed')
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
