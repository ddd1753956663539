#!/bin/sh
# shlibdeps.sh WORKDIR OUTPUT PROGRAM...: writes the library dependencies of the programs, as
# dpkg-shlibdeps computes them, to OUTPUT (one line, Debian's Depends syntax).
set -eu
work="$1" out="$2"
shift 2
mkdir -p "$work/debian"
# dpkg-shlibdeps wants a source package's control file; an empty one will do.
: >"$work/debian/control"
cd "$work"
# The programs are analysed where they are built, not in a package folder; that note is dropped.
dpkg-shlibdeps -O "$@" 2>"$work/messages" >"$work/substvars" || { cat "$work/messages" >&2; exit 1; }
grep -v "should already be installed in their package" "$work/messages" >&2 || true
sed -n 's/^shlibs:Depends=//p' "$work/substvars" >"$out.tmp"
[ -s "$out.tmp" ] || { echo "shlibdeps.sh: dpkg-shlibdeps found no libraries" >&2; exit 1; }
mv "$out.tmp" "$out"
