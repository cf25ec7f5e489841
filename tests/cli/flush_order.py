#!/usr/bin/env python3
"""Reads an strace -f -y log of one command and checks the order in which it
makes its changes durable. Fails when:
- a file is renamed over another before it was flushed to the disk after its
  last write;
- a folder that received a rename or lost a file is not flushed afterwards;
- the log is emptied before the log backup, the saved rest and the journal
  were on the disk.
Only files under ROOT are looked at.
Usage: flush_order.py TRACE --root ROOT [--log LOG --backup BACKUP --data DATAFOLDER]"""
import argparse
import os
import re
import sys

CALL = re.compile(r'^(?:\[pid\s+\d+\]\s+|\d+\s+)?(\w+)\((.*)\)\s+=\s+(-?\d+)')
FD_PATH = re.compile(r'^-?\d+<(.*)>$')


def args_of(text):
    """Splits the argument text of a call at top-level commas."""
    parts, depth, quoted, current = [], 0, False, ''
    i = 0
    while i < len(text):
        c = text[i]
        if quoted:
            current += c
            if c == '\\':
                current += text[i + 1]
                i += 1
            elif c == '"':
                quoted = False
        elif c == '"':
            quoted = True
            current += c
        elif c in '<([{':
            depth += 1
            current += c
        elif c in '>)]}':
            depth -= 1
            current += c
        elif c == ',' and depth == 0:
            parts.append(current.strip())
            current = ''
        else:
            current += c
        i += 1
    if current.strip():
        parts.append(current.strip())
    return parts


ROOT = None


def path_arg(arg):
    """The real path an argument names (a quoted path, or a descriptor shown
    with its path), or None when it is not a file under ROOT."""
    if arg.startswith('"'):
        path = bytes(arg[1:arg.rindex('"')], 'utf-8').decode('unicode_escape')
    else:
        m = FD_PATH.match(arg)
        if not m:
            return None
        path = m.group(1)
    if not path.startswith('/'):
        return None
    path = os.path.realpath(path)
    return path if path == ROOT or path.startswith(ROOT + '/') else None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('trace')
    parser.add_argument('--root', required=True)
    parser.add_argument('--log')
    parser.add_argument('--backup')
    parser.add_argument('--data')
    options = parser.parse_args()
    global ROOT
    ROOT = os.path.realpath(options.root)
    real = lambda p: os.path.realpath(p) if p else None
    log, backup, data = real(options.log), real(options.backup), real(options.data)

    problems = []
    written = {}    # path -> index of its last write (or creation)
    flushed = {}    # path -> index of its last flush
    changed_folders = {}  # folder -> index of its last rename or removal
    renamed = []
    truncations = 0
    for index, line in enumerate(open(options.trace, encoding='utf-8', errors='replace')):
        m = CALL.match(line.strip())
        if not m or int(m.group(3)) < 0:
            continue
        name, args = m.group(1), args_of(m.group(2))
        if name in ('openat', 'open'):
            flags = args[2] if name == 'openat' else args[1]
            target = path_arg(args[1] if name == 'openat' else args[0])
            # A lock file holds nothing: one a power cut took is made again.
            if target and ('O_CREAT' in flags or 'O_TRUNC' in flags) and not target.endswith('.lck'):
                written[target] = index
        elif name in ('write', 'pwrite64', 'writev', 'ftruncate'):
            target = path_arg(args[0])
            if target:
                written[target] = index
            if name == 'ftruncate' and target == log and args[1] == '0':
                truncations += 1
                if backup and flushed.get(backup, -1) < written.get(backup, -1):
                    problems.append(f'line {index + 1}: the log is emptied before the log backup is on the disk')
                for path, at in written.items():
                    if data and os.path.dirname(path) == data and path.endswith(('.jnl', '.jnt', '.jnu')) \
                            and flushed.get(path, -1) < at and not path.endswith('.tmp'):
                        problems.append(f'line {index + 1}: the log is emptied before {os.path.basename(path)} is on the disk')
                if data and not any(p.endswith('.jnl') and os.path.dirname(p) == data for p in renamed):
                    problems.append(f'line {index + 1}: the log is emptied before a journal was written')
                if data and flushed.get(data, -1) < changed_folders.get(data, -1):
                    problems.append(f'line {index + 1}: the log is emptied before the journal\'s folder is on the disk')
        elif name in ('fsync', 'fdatasync'):
            target = path_arg(args[0])
            if target:
                flushed[target] = index
        elif name in ('rename', 'renameat', 'renameat2'):
            source = path_arg(args[0] if name == 'rename' else args[1])
            target = path_arg(args[1] if name == 'rename' else args[3])
            if flushed.get(source, -1) < written.get(source, -1) or source not in flushed:
                problems.append(f'line {index + 1}: {source} is renamed before it is on the disk')
            written[target] = written.pop(source, index)
            if source in flushed:
                flushed[target] = flushed.pop(source)
            changed_folders[os.path.dirname(target)] = index
            renamed.append(target)
        elif name in ('unlink', 'unlinkat'):
            target = path_arg(args[0] if name == 'unlink' else args[1])
            if target:
                changed_folders[os.path.dirname(target)] = index
    for folder, at in changed_folders.items():
        if flushed.get(folder, -1) < at:
            problems.append(f'{folder} is not flushed after its last rename or removal')
    for path, at in written.items():
        if flushed.get(path, -1) < at:
            problems.append(f'{path} is not flushed after its last write')
    if log and truncations == 0:
        problems.append('the log was never emptied')
    for problem in problems:
        print('flush order:', problem)
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
