#!/usr/bin/env python3
"""Writes a rule file in the style of XProtect's own: a private Macho rule, about 120 string rules
that begin `Macho and filesize < N and`, and 40 rules without strings that hash the whole file.

The output is the same for the same arguments (fixed seed). Standard library only.

    xprotect_style.py [--strings 120] [--hashes 40] [--seed 1] [--hashes-only] [-o FILE]

--hashes-only writes only the rules without strings (and Macho): what yara needs at least to
run the same file, the floor the full file is measured against.
"""
import argparse
import hashlib
import random
import sys

WORDS = ["launchctl", "LaunchAgents", "NSTask", "curl", "osascript", "/tmp/", "com.apple.", "Safari",
         "keychain", "payload", "update", "helper", "agent", "daemon", "inject", "dylib", "decrypt",
         "xattr", "quarantine", "spctl", "killall", "system_profiler", "ioreg", "sw_vers", "hdiutil"]

PRELUDE = """\
import "hash"

private rule Macho
{
    meta:
        description = "private rule to match Mach-O binaries"
    condition:
        uint32(0) == 0xfeedface or uint32(0) == 0xcefaedfe or uint32(0) == 0xfeedfacf or
        uint32(0) == 0xcffaedfe or uint32(0) == 0xcafebabe or uint32(0) == 0xbebafeca
}

"""


def string_rule(r, i):
    strings = []
    for k in range(r.randint(2, 6)):
        if r.random() < 0.6:
            text = r.choice(WORDS) + r.choice(["_", ".", "/", ""]) + r.choice(WORDS) + "%04x" % r.getrandbits(16)
            strings.append('        $a%d = "%s"' % (k, text))
        else:
            strings.append("        $h%d = { %s }" % (k, " ".join("%02X" % r.getrandbits(8) for _ in range(r.randint(6, 16)))))
    size = r.choice(["%dKB" % r.randint(50, 900), "%dMB" % r.randint(1, 12), "%d" % r.randint(20000, 4000000)])
    body = r.choice(["any of them", "all of them", "2 of them"])
    return ("rule XProtect_MACOS_%04d\n{\n    meta:\n        description = \"MACOS.%04x\"\n    strings:\n%s\n"
            "    condition:\n        Macho and filesize < %s and %s\n}\n\n") % (i, r.getrandbits(16), "\n".join(strings), size, body)


def hash_rule(r, i):
    digest = hashlib.sha1(r.getrandbits(64).to_bytes(8, "little")).hexdigest()
    return ("rule XProtect_MACOS_HASH_%04d\n{\n    condition:\n        filesize <= 100000000 and "
            "hash.sha1(0, filesize) == \"%s\"\n}\n\n") % (i, digest)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--strings", type=int, default=120)
    ap.add_argument("--hashes", type=int, default=40)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--hashes-only", action="store_true")
    ap.add_argument("-o", "--output")
    args = ap.parse_args()
    r = random.Random(args.seed)
    out = [PRELUDE]
    for i in range(args.strings):
        rule = string_rule(r, i)
        if not args.hashes_only:
            out.append(rule)
    for i in range(args.hashes):
        out.append(hash_rule(r, i))
    text = "".join(out)
    if args.output:
        with open(args.output, "w") as f:
            f.write(text)
    else:
        sys.stdout.write(text)


if __name__ == "__main__":
    main()
