#!/usr/bin/env bash
# The window's benchmarks, under a virtual X display, one run each:
#  - start-up: process start to the first paint after XProtect's rules are known, on the sample
#    Mac and on a Mac whose XProtect.yara holds 5,000 rules (goal: under 0.5 s for the sample);
#  - search: with 50,000 rules loaded, each of 30 keystrokes in the rules browser's search field
#    to the rule list repainted (goals: a median of 5 ms, and no keystroke over one frame, 16 ms);
#  - scan: the scan benchmark's tree scanned from the scanner panel against tarnwick-scan on the
#    same tree with the same rules (goals: the window costs the scan under 5 %, and the main
#    thread never stalls 50 ms or more while the scan runs).
#   bench/ui/run.sh [startup] [search] [scan]      (default: all three)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
which=("$@")
[ ${#which[@]} -eq 0 ] && which=(startup search scan)
wants() { local w; for w in "${which[@]}"; do [ "$w" = "$1" ] && return 0; done; return 1; }

"$here/scripts/install-deps" bench
cmake -S "$here/bench" -B "$here/build-bench" >/dev/null
cmake --build "$here/build-bench" -j"$(nproc)" \
  --target startup_bench search_bench scan_bench tarnwick-scan yago tarnwick_resources >/dev/null

work="$(mktemp -d)"
xvfb=""
trap '[ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
display=":$(( (RANDOM % 400) + 500 ))"
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
sleep 1
mkdir -p "$work/config/tarnwick"
echo '{"hasBeenLaunchedBeforeFlag": true}' > "$work/config/tarnwick/defaults.json"

# Runs a benchmark program of build-bench on the Mac at ROOT: label, root, program, arguments...
measure() {
  local label=$1 root=$2; shift 2
  echo -n "$label: " >&2
  env DISPLAY="$display" XDG_CONFIG_HOME="$work/config" TARNWICK_ROOT="$root" TARNWICK_HOME="$root/Users/sample" \
    TARNWICK_ENRICH_URL="http://127.0.0.1:9" TARNWICK_CATALOG_URL="http://127.0.0.1:9/catalog.sucatalog.gz" \
    "$here/build-bench/bin/$@"
}

# A copy of the sample Mac whose rule file holds N generated rules.
mac_with_rules() {  # N
  local mac="$work/mac-$1"
  cp -r "$here/samples/mac" "$mac"
  "$here/bench/rules/generate_rules.py" -n "$1" -o "$(find "$mac" -name XProtect.yara | head -1)"
  echo "$mac"
}

if wants startup; then
  measure "start-up, sample Mac" "$here/samples/mac" startup_bench
  measure "start-up, 5,000 rules" "$(mac_with_rules 5000)" startup_bench
fi

if wants search; then
  result=$(measure "search, 50,000 rules" "$(mac_with_rules 50000)" search_bench)
  echo "$result"
  python3 - "$result" <<'PY'
import json, sys
r = json.loads(sys.argv[1])
verdict = "PASS" if r["medianMs"] <= 5 and r["worstMs"] <= 16 else "FAIL"
print(f"search: keystroke to repaint over {r['rules']} rules, {r['keystrokes']} keystrokes: "
      f"median {r['medianMs']:.1f} ms, worst {r['worstMs']:.1f} ms (goals: median at most 5 ms, "
      f"worst at most 16 ms) {verdict}")
PY
fi

if wants scan; then
  tree="$here/build-bench/scan-tree"
  if [ ! -f "$tree.manifest.json" ]; then
    python3 "$here/bench/scan/make_tree.py" -n 20000 -o "$tree" >&2
  fi
  rules="$here/bench/scan/rules.yar"
  find "$tree" -type f -print0 | xargs -0 cat >/dev/null
  # A Mac of nothing: both scan with the benchmark's rules alone.
  empty="$work/empty-mac"
  mkdir -p "$empty/Users/sample" "$work/nothing"
  scanner="$here/build-bench/bin/tarnwick-scan"
  cli() {  # target: wall seconds of one tarnwick-scan run
    env TARNWICK_ROOT="$empty" TARNWICK_ENRICH_URL=http://127.0.0.1:9 /usr/bin/time -f %e -o "$work/time" \
      "$scanner" -r "$rules" "$1" >/dev/null 2>&1
    cat "$work/time"
  }
  # tarnwick-scan's own start and rule compilation, timed on an empty folder, are not the scan.
  cli_fixed=$(cli "$work/nothing")
  cli_total=$(cli "$tree")
  result=$(measure "scan from the window" "$empty" scan_bench "$rules" "$tree")
  echo "$result"
  python3 - "$result" "$cli_total" "$cli_fixed" <<'PY'
import json, sys
r = json.loads(sys.argv[1])
total, fixed = float(sys.argv[2]), float(sys.argv[3])
cli_ms = max(1.0, (total - fixed) * 1000)
cost = r["scanMs"] / cli_ms - 1
ok = cost < 0.05 and r["longestStallMs"] < 50
print(f"scan: {r['files']} files, {r['matches']} matches; window {r['scanMs'] / 1000:.2f} s, "
      f"tarnwick-scan {cli_ms / 1000:.2f} s ({total:.2f} s less {fixed:.2f} s start-up): window/tarnwick-scan "
      f"{r['scanMs'] / cli_ms:.3f}, cost {cost * 100:+.1f} % (goal: under 5 %); longest main-thread stall "
      f"{r['longestStallMs']:.1f} ms (goal: under 50 ms) {'PASS' if ok else 'FAIL'}")
PY
fi
