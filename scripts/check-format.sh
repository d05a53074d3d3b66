#!/bin/sh
# Fails when a C++ file of the tree differs from what clang-format makes of it (.clang-format at
# the root). To mend: clang-format -i FILE... (or this script with --fix for the whole tree).
set -eu
cd "$(dirname "$0")/.."
files=$(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--fix" ]; then
    echo "$files" | xargs clang-format -i
    exit 0
fi
if ! echo "$files" | xargs clang-format --dry-run --Werror 2>/tmp/lorvane-format.$$; then
    grep -E '^[^ ].*: (error|warning):' /tmp/lorvane-format.$$ | cut -d: -f1 | sort -u |
        sed 's/$/: not formatted (clang-format -i)/' >&2
    rm -f /tmp/lorvane-format.$$
    exit 1
fi
rm -f /tmp/lorvane-format.$$
echo "Format: every C++ file is as clang-format writes it."
