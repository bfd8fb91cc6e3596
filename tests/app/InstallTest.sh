#!/usr/bin/env bash
# An installed copy runs on its own data. The build is installed into a
# temporary prefix and the prefix moved elsewhere, so that only what the
# programs find relative to themselves can serve; the program is started
# from bin/ on a fresh Windows directory, must register DEMO on a copy of
# the installed demo tables, and the installed engine tool must read them.
# Usage: InstallTest.sh BUILD_DIR [plain|sanitized]
set -euo pipefail
build=$1
kind=${2:-plain}
tmp=$(mktemp -d)
pid=
cleanup() {
    if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
    rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; [ -f "$tmp/program.log" ] && cat "$tmp/program.log" >&2; exit 1; }

cmake --install "$build" --prefix "$tmp/first" >/dev/null
mv "$tmp/first" "$tmp/prefix"
prefix=$tmp/prefix
data=$prefix/share/querygen
[ -f "$data/Query.html" ] || fail "no help text in $data"
[ -f "$data/demo/customer.db" ] || fail "no demo tables in $data/demo"

# No path of the build among the programs' constant data, in UTF-8 or in
# the UTF-16 of Qt's string literals (debug information may name the build,
# so only the read-only data counts). A sanitized build is left out: the
# sanitizers keep the full name of every compiled source for their reports,
# and the generated sources of Qt's tools live in the build.
if [ "$kind" = plain ] && command -v objcopy >/dev/null; then
    for program in querygen qg-engine; do
        objcopy -O binary --only-section=.rodata "$prefix/bin/$program" "$tmp/rodata"
        python3 - "$tmp/rodata" "$(realpath "$build")" <<'PY' || fail "$program holds the build path $build"
import sys
data, path = open(sys.argv[1], "rb").read(), sys.argv[2]
sys.exit(1 if path.encode() in data or path.encode("utf-16-le") in data else 0)
PY
    done
fi

unset QUERYGEN_DEMO_DIR
export QUERYGEN_WINDIR=$tmp/windir QT_QPA_PLATFORM=offscreen
mkdir "$QUERYGEN_WINDIR"
(cd "$tmp" && exec "$prefix/bin/querygen") >"$tmp/program.log" 2>&1 &
pid=$!
# The catalogue is written whole (a temporary file renamed), after the copy.
for _ in $(seq 1 600); do
    grep -qs '^\[DEMO\]' "$QUERYGEN_WINDIR/aliases.ini" && break
    kill -0 "$pid" 2>/dev/null || fail "the program ended before it registered DEMO"
    sleep 0.1
done
grep -qs '^\[DEMO\]' "$QUERYGEN_WINDIR/aliases.ini" || fail "no DEMO alias after 60 s"
kill "$pid"; wait "$pid" 2>/dev/null || true; pid=

# The catalogue keeps the Windows line ends of its kind of file.
tr -d '\r' <"$QUERYGEN_WINDIR/aliases.ini" | grep -qx "PATH=$QUERYGEN_WINDIR/demo" ||
    fail "DEMO is not on the copy in the Windows directory: $(cat "$QUERYGEN_WINDIR/aliases.ini")"
for table in "$data"/demo/*; do
    cmp -s "$table" "$QUERYGEN_WINDIR/demo/$(basename "$table")" || fail "$(basename "$table") not copied whole"
done

out=$("$prefix/bin/qg-engine" sql --alias DEMO 'SELECT COUNT(*) AS N FROM customer') ||
    fail "qg-engine failed on the installed demo tables"
count=$(printf '%s\n' "$out" | tr -d '\r' | sed -n 2p)
[ "${count:-0}" -gt 0 ] 2>/dev/null || fail "qg-engine answered: $out"
echo "installed copy ran on its own data ($count customers)"
