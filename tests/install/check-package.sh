#!/usr/bin/env bash
# Checks the Debian package: lintian finds no error, the AppStream metainfo and the desktop entry
# validate, and the programs unpacked from it run from there, finding the data they were
# installed with (the converter, the lists), not a build tree's.
#   check-package.sh tarnwick_VERSION_amd64.deb
set -euo pipefail
deb="$(realpath "$1")"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
unpacked="$(mktemp -d)"
trap 'rm -rf "$unpacked"' EXIT

# Errors fail; warnings are listed for the reader.
lintian --fail-on error --tag-display-limit 0 "$deb"

dpkg-deb -x "$deb" "$unpacked"
usr="$unpacked/usr"
for f in bin/tarnwick bin/tarnwick-scan bin/tarnwick-dump bin/tarnwick-diff libexec/tarnwick/yago \
         share/tarnwick/Plugins.json share/tarnwick/images/yara.svg share/applications/tarnwick.desktop \
         share/icons/hicolor/scalable/apps/tarnwick.svg share/metainfo/io.velmora.tarnwick.metainfo.xml \
         share/mime/packages/tarnwick.xml share/doc/tarnwick/copyright \
         share/man/man1/tarnwick.1.gz share/man/man1/tarnwick-scan.1.gz share/man/man1/tarnwick-dump.1.gz \
         share/man/man1/tarnwick-diff.1.gz share/bash-completion/completions/tarnwick-scan; do
  [ -e "$usr/$f" ] || { echo "check-package: missing from the package: /usr/$f" >&2; exit 1; }
done
appstreamcli validate --no-net "$usr/share/metainfo/io.velmora.tarnwick.metainfo.xml"
desktop-file-validate "$usr/share/applications/tarnwick.desktop"
bash -n "$usr/share/bash-completion/completions/tarnwick"

for program in tarnwick tarnwick-scan tarnwick-dump tarnwick-diff; do
  out="$("$usr/bin/$program" --version)"
  echo "$out"
  case "$out" in "$program "[0-9]*) ;; *) echo "check-package: $program --version printed '$out'" >&2; exit 1 ;; esac
done

# The dump of the sample Mac: its rules come through the installed converter, their summaries
# from the installed malware list and the plug-ins' versions from the installed plug-in list.
dump="$(cd / && TARNWICK_ROOT="$here/samples/mac" TARNWICK_HOME="$here/samples/mac/Users/sample" \
        TARNWICK_ENRICH_URL=http://127.0.0.1:9 "$usr/bin/tarnwick-dump" --timeout 0)"
python3 - "$dump" <<'PY'
import json, sys
dump = json.loads(sys.argv[1])
assert dump["xprotect"]["version"] > 0, "no XProtect version"
assert len(dump["rules"]) > 0, "no rules: the installed converter was not found"
assert any(r["summary"] for r in dump["rules"]), "no rule summaries: the installed malware list was not found"
assert any(p["version"] for p in dump["plugins"]), "no plug-in versions: the installed plug-in list was not found"
print(f"tarnwick-dump: XProtect {dump['xprotect']['version']}, {len(dump['rules'])} rules, {len(dump['plugins'])} plug-ins")
PY
echo "package: ok"
