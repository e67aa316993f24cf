#!/usr/bin/env bash
# The cost of keeping why each match matched, on two trees: the scan benchmark's tree (about
# 1.5 % of its files match) and a dense one in which every file matches several strings many
# times. Each is scanned by bench/scan/match_strings with the strings kept and without.
#
#     bench/scan/strings.sh [-n FILES] [--tree DIR]
#
#   MATCH_STRINGS  driver (default: built into build-bench/)
#
# Exits 0 when both ratios meet the goal, 1 when one does not, 2 when something could not be run.
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
files=20000
tree=$root/build-bench/scan-tree
while [ $# -gt 0 ]; do
    case "$1" in
        -n) files="$2"; shift 2 ;;
        --tree) tree="$2"; shift 2 ;;
        -h|--help) sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) echo "strings.sh: unknown argument $1" >&2; exit 2 ;;
    esac
done
python=python3
[ -x /usr/bin/python3 ] && python=/usr/bin/python3

driver=${MATCH_STRINGS:-$root/build-bench/match_strings}
if [ -z "${MATCH_STRINGS:-}" ]; then
    { cmake -S "$root/bench" -B "$root/build-bench" -DCMAKE_BUILD_TYPE=Release &&
      cmake --build "$root/build-bench" -j2 --target match_strings; } >/dev/null || exit 2
fi

tree=$(realpath -m "$tree")
if [ ! -d "$tree" ]; then
    mkdir -p "$(dirname "$tree")" && "$python" "$here/make_tree.py" -n "$files" -o "$tree" || exit 2
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/tarnwick-strings.XXXXXX") || exit 2
trap 'rm -rf "$work"' EXIT

# The dense tree: 8,000 files of 4 KB, each holding every string of the rules below dozens of times.
"$python" - "$work/dense" <<'PY'
import os, sys
out = sys.argv[1]
for i in range(8000):
    folder = os.path.join(out, "d%d" % (i % 20))
    os.makedirs(folder, exist_ok=True)
    body = ("alpha beta %d gamma delta " % i) * 150
    with open(os.path.join(folder, "f%d.txt" % i), "w") as f:
        f.write(body[:4096])
PY
cat >"$work/dense.yar" <<'YAR'
rule Alpha { strings: $a = "alpha" $b = "beta" condition: any of them }
rule Gamma { strings: $g = "gamma" $d = { 64 65 6C 74 61 } condition: all of them }
rule Words { strings: $w = /[a-z]{5} [a-z]{4}/ condition: #w > 10 }
YAR
find "$tree" "$work/dense" -type f -print0 | xargs -0 cat >/dev/null

verdict=0
echo "bench tree ($tree), rules $here/rules.yar:"
"$driver" "$here/rules.yar" "$tree" 5
status=$?
[ $status -eq 2 ] && exit 2
[ $status -ne 0 ] && verdict=1
echo
echo "dense tree (every file matches every rule, dozens of places per string):"
"$driver" "$work/dense.yar" "$work/dense" 9
status=$?
[ $status -eq 2 ] && exit 2
[ $status -ne 0 ] && verdict=1
exit $verdict
