#!/usr/bin/env bash
# Times `tarnwick -f` fetching and installing a 10 MB XProtect package from a loopback catalog,
# against `curl -o` of the same package plus `bsdtar -x` of it and of its payload (what a person
# would type to do the same by hand). One run each; prints both times and their ratio.
#
#     bench/update/run.sh [--keep DIR] [-m MEGABYTES]
#
#   TARNWICK   the program to time (default: build/bin/tarnwick of this repository)
#
# tarnwick's time includes its start and the version check (catalog and package-info document);
# the peer fetches the package alone. Both read from the same loopback server (python3 -m
# http.server). Exits 0 when both ran and installed the same bundle, 1 when a check fails, 2 when
# a tool is missing (scripts/install-deps bench brings curl and bsdtar).
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)

keep=""
megabytes=10
while [ $# -gt 0 ]; do
    case "$1" in
        --keep) keep="$2"; shift 2 ;;
        -m) megabytes="$2"; shift 2 ;;
        -h|--help) sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) echo "run.sh: unknown argument $1" >&2; exit 2 ;;
    esac
done

tool=${TARNWICK:-$root/build/bin/tarnwick}
[ -x "$tool" ] || { echo "run.sh: no $tool; build it with: cmake --build build -j2 --target tarnwick" >&2; exit 2; }
for t in curl bsdtar python3 sha1sum; do
    command -v "$t" >/dev/null || { echo "run.sh: no $t; run scripts/install-deps bench" >&2; exit 2; }
done

if [ -n "$keep" ]; then
    work=$keep
    mkdir -p "$work" || exit 2
else
    work=$(mktemp -d "${TMPDIR:-/tmp}/tarnwick-bench.XXXXXX") || exit 2
fi
server=""
cleanup() {
    [ -n "$server" ] && kill "$server" 2>/dev/null
    [ -z "$keep" ] && rm -rf "$work"
}
trap cleanup EXIT

bundlePlace=Library/Apple/System/Library/CoreServices/XProtect.bundle
meta() {
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0"><dict><key>Version</key><integer>%s</integer></dict></plist>\n' "$1"
}

# The package: a flat package whose gzip-cpio payload holds the bundle with MEGABYTES of noise.
pay="$work/payload"
mkdir -p "$pay/$bundlePlace/Contents/Resources" "$work/pkg" "$work/www"
meta 2166 >"$pay/$bundlePlace/Contents/Resources/XProtect.meta.plist"
echo 'rule Bench { condition: false }' >"$pay/$bundlePlace/Contents/Resources/XProtect.yara"
head -c "$((megabytes * 1024 * 1024))" /dev/urandom >"$pay/$bundlePlace/Contents/Resources/noise.bin"
(cd "$pay" && bsdtar --format odc -czf "$work/pkg/Payload" .) || exit 2
echo '<pkg-info identifier="com.apple.pkg.XProtectPlistConfigData"/>' >"$work/pkg/PackageInfo"
printf 'BOMStore' >"$work/pkg/Bom"
(cd "$work/pkg" && bsdtar --format xar -cf "$work/www/XProtect.pkg" Bom PackageInfo Payload) || exit 2

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
base="http://127.0.0.1:$port"
size=$(stat -c %s "$work/www/XProtect.pkg")
digest=$(sha1sum "$work/www/XProtect.pkg" | cut -c1-40)
cat >"$work/www/xprotect.pkm" <<PKM
<?xml version="1.0" encoding="utf-8"?>
<pkg-info identifier="com.apple.pkg.XProtectPlistConfigData_10_15" version="2166" format-version="2">
  <bundle-version>
    <bundle CFBundleShortVersionString="2166" id="com.apple.XProtectFramework.plugin-API" path="./$bundlePlace"/>
  </bundle-version>
</pkg-info>
PKM
cat >"$work/www/catalog.sucatalog" <<CAT
<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>Products</key><dict><key>061-1</key><dict>
  <key>ServerMetadataURL</key><string>$base/XProtectPlistConfigData.smd</string>
  <key>Packages</key><array><dict>
    <key>URL</key><string>$base/XProtect.pkg</string>
    <key>Size</key><integer>$size</integer>
    <key>Digest</key><string>$digest</string>
    <key>MetadataURL</key><string>$base/xprotect.pkm</string>
  </dict></array>
</dict></dict></dict></plist>
CAT
(cd "$work/www" && exec python3 -m http.server --bind 127.0.0.1 "$port" >/dev/null 2>&1) &
server=$!
for _ in $(seq 50); do curl -sf -o /dev/null "$base/xprotect.pkm" && break; sleep 0.1; done

mac="$work/mac"
mkdir -p "$mac/$bundlePlace/Contents/Resources" "$mac/Users/u"
meta 2158 >"$mac/$bundlePlace/Contents/Resources/XProtect.meta.plist"
cat "$work/www/XProtect.pkg" >/dev/null

now() { date +%s.%N; }
start=$(now)
TARNWICK_ROOT="$mac" TARNWICK_HOME="$mac/Users/u" TARNWICK_CATALOG_URL="$base/catalog.sucatalog" \
    TARNWICK_ENRICH_URL="http://127.0.0.1:9" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" \
    "$tool" -f >"$work/tarnwick.json" 2>"$work/tarnwick.err"
code=$?
ours=$(awk -v a="$(now)" -v b="$start" 'BEGIN { print a - b }')

start=$(now)
mkdir -p "$work/peer/pkg" "$work/peer/root"
curl -s -o "$work/peer/XProtect.pkg" "$base/XProtect.pkg" &&
    bsdtar -xf "$work/peer/XProtect.pkg" -C "$work/peer/pkg" &&
    bsdtar -xf "$work/peer/pkg/Payload" -C "$work/peer/root"
peerCode=$?
peer=$(awk -v a="$(now)" -v b="$start" 'BEGIN { print a - b }')

status=0
if [ "$code" -ne 0 ] || ! grep -q '"installed": true' "$work/tarnwick.json"; then
    echo "run.sh: tarnwick -f ended with $code:" >&2
    cat "$work/tarnwick.json" "$work/tarnwick.err" >&2
    status=1
elif ! cmp -s "$mac/$bundlePlace/Contents/Resources/noise.bin" "$work/peer/root/$bundlePlace/Contents/Resources/noise.bin"; then
    echo "run.sh: the installed bundle differs from the peer's" >&2
    status=1
fi
[ "$peerCode" -eq 0 ] || { echo "run.sh: curl or bsdtar failed" >&2; status=1; }

printf '%-34s %9s\n' "package ($((size / 1024)) KiB)" "seconds"
printf '%-34s %9.3f\n' "tarnwick -f (check, fetch, install)" "$ours"
printf '%-34s %9.3f\n' "curl -o + bsdtar -x (twice)" "$peer"
awk -v a="$ours" -v b="$peer" 'BEGIN { printf "ratio tarnwick / peer: %.2f\n", a / b }'
exit $status
