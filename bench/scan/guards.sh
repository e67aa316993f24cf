#!/usr/bin/env bash
# Times tarnwick-scan against yara where rule guards and classes count: a rule file in XProtect's
# style (bench/rules/xprotect_style.py) and a 4,000-rule file (bench/rules/generate_rules.py) on
# a tree, side by side, one run each; the floor (yara with only the rules without strings); the
# start-up with the 4,000 rules against yarac; peak memory. Checks that both found the same
# (rule, file) pairs.
#
#     bench/scan/guards.sh [TREE]        (default /usr/bin)
#
#   TARNWICK_SCAN  scanner to time (default: build/bin/tarnwick-scan of this repository)
#   YARA, YARAC    the peers (default: yara, yarac; scripts/install-deps bench)
#
# Exits 0 when every run agreed on the matches, 1 otherwise, 2 when something could not run.
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
tree=${1:-/usr/bin}
scanner=${TARNWICK_SCAN:-$root/build/bin/tarnwick-scan}
yara=${YARA:-yara}
yarac=${YARAC:-yarac}
for tool in "$yara" "$yarac" /usr/bin/time "$scanner"; do
    command -v "$tool" >/dev/null || { echo "guards.sh: $tool is missing" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/tarnwick-guards.XXXXXX") || exit 2
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/root" "$work/empty"
export TARNWICK_ROOT=$work/root TARNWICK_ENRICH_URL=http://127.0.0.1:9
python3 "$root/bench/rules/xprotect_style.py" -o "$work/xprotect.yar"
python3 "$root/bench/rules/xprotect_style.py" --hashes-only -o "$work/stringless.yar"
python3 "$root/bench/rules/generate_rules.py" -n 4000 -o "$work/4000.yar"
find "$tree" -type f -print0 2>/dev/null | xargs -0 cat >/dev/null 2>&1

# run NAME COMMAND...: "wall KiB user system" in $work/NAME.time, output in $work/NAME.out.
run() {
    local name=$1; shift
    /usr/bin/time -f "%e %M %U %S" -o "$work/$name.time" "$@" >"$work/$name.out" 2>"$work/$name.err"
}
field() { tail -n 1 "$work/$1.time" | awk -v f="$2" '{ print $f }'; }
cpu() { tail -n 1 "$work/$1.time" | awk '{ printf "%.2f", $3 + $4 }'; }

same=0
# pairs YARA_OUT TARNWICK_OUT: the same (rule, file) pairs from both.
pairs() {
    python3 - "$work/$1.out" "$work/$2.out" <<'EOF' || same=1
import json, sys
y = {tuple(line.rstrip("\n").split(" ", 1)) for line in open(sys.argv[1]) if line.strip()}
t = {(m["identifier"], m["filepath"]) for m in json.load(open(sys.argv[2]))["matches"]}
print("  matches: yara %d, tarnwick-scan %d pairs, %s" % (len(y), len(t), "the same" if y == t else "DIFFERENT"))
sys.exit(0 if y == t else 1)
EOF
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b < 0.01) b = 0.01; printf "%.2f", a / b }'; }

run yara-xp "$yara" -r -N -p 2 "$work/xprotect.yar" "$tree"
run tw-xp "$scanner" -r "$work/xprotect.yar" "$tree"
run yara-floor "$yara" -r -N -p 2 "$work/stringless.yar" "$tree"
run yara-4000 "$yara" -r -N -p 2 "$work/4000.yar" "$tree"
run tw-4000 "$scanner" -r "$work/4000.yar" "$tree"
run yarac-4000 "$yarac" "$work/4000.yar" "$work/4000.yarc"
run tw-start "$scanner" -r "$work/4000.yar" "$work/empty"

printf '%-34s %8s %8s %9s\n' run "wall s" "cpu s" "peak MiB"
for r in yara-xp tw-xp yara-floor yara-4000 tw-4000 yarac-4000 tw-start; do
    printf '%-34s %8s %8s %9.1f\n' "$r" "$(field $r 1)" "$(cpu $r)" "$(awk -v k="$(field $r 2)" 'BEGIN { print k / 1024 }')"
done
echo "XProtect style on $tree:"; pairs yara-xp tw-xp
echo "  speed: yara / tarnwick-scan = $(ratio "$(field yara-xp 1)" "$(field tw-xp 1)") wall, $(ratio "$(cpu yara-xp)" "$(cpu tw-xp)") cpu (goal: at least 2)"
echo "  floor: tarnwick-scan / yara with only the string-less rules = $(ratio "$(field tw-xp 1)" "$(field yara-floor 1)") wall, $(ratio "$(cpu tw-xp)" "$(cpu yara-floor)") cpu (goal: at most 1.2)"
echo "  memory: $(ratio "$(field tw-xp 2)" "$(field yara-xp 2)") of yara's peak (goal: at most 1.3)"
echo "4,000 rules on $tree:"; pairs yara-4000 tw-4000
echo "  speed: tarnwick-scan / yara = $(ratio "$(field tw-4000 1)" "$(field yara-4000 1)") wall, $(ratio "$(cpu tw-4000)" "$(cpu yara-4000)") cpu (goal: at most 1)"
echo "  memory: $(ratio "$(field tw-4000 2)" "$(field yara-4000 2)") of yara's peak (goal: at most 1.3)"
echo "  start-up on an empty folder: tarnwick-scan / yarac = $(ratio "$(field tw-start 1)" "$(field yarac-4000 1)") wall, $(ratio "$(cpu tw-start)" "$(cpu yarac-4000)") cpu (goal: at most 1.2)"
exit $same
