#!/usr/bin/env bash
# Builds the Debian package, checks it with lintian, installs it with apt-get, starts the installed
# launcher and editor until their first windows show, checks that they wrote nothing into the
# installation folder, then purges the package and checks that none of its files is left.
# Usage: package_test.sh BUILD_DIR SOURCE_DIR PACKAGE_NAME VERSION   (run under an X server)
set -euo pipefail
build="$1" source="$2" name="$3" version="$4"
root="/usr/lib/$name"

if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: installing a package system-wide needs root"
  exit 77
fi
for tool in apt-get dpkg-deb lintian xdotool xwininfo; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (run scripts/deps.sh)"; exit 1; }
done

work="$(mktemp -d /tmp/lum-package-test.XXXXXX)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  if dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q installed; then
    DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq "$name" >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

# A leftover of an interrupted run would hide what this install does.
if dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q installed; then
  DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq "$name" >/dev/null
fi

echo "== build the package"
cmake --build "$build" --target package
deb="$build/package/${name}_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no package at $deb"
ls -l "$deb"
dpkg-deb --field "$deb" Package Version Section Maintainer Depends

echo "== lintian"
# Errors fail the test; every warning that stays must be listed, with its reason, in the README.
lintian --tag-display-limit 0 "$deb" >"$work/lintian.txt" 2>&1 || { cat "$work/lintian.txt"; fail "lintian reports errors"; }
cat "$work/lintian.txt"
while read -r tag; do
  grep -q -- "\`$tag\`" "$source/README.md" || fail "lintian warning $tag is neither fixed nor listed in README.md"
done < <(sed -n 's/^W: [^:]*: \([a-z0-9-]*\).*/\1/p' "$work/lintian.txt" | sort -u)

echo "== install"
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$(realpath "$deb")"
dpkg-query -L "$name" | sort >"$work/files.txt"
for cmd in lum-menu lum-creator; do
  [ "$(command -v "$cmd")" = "/usr/bin/$cmd" ] || fail "$cmd is not on the PATH"
done
for entry in lum-menu lum-creator; do
  [ -f "/usr/share/applications/$entry.desktop" ] || fail "no desktop entry $entry"
  [ -f "/usr/share/icons/hicolor/256x256/apps/$entry.png" ] || fail "no icon $entry"
done
snapshot() { find "$root" -printf '%p %y %s %T@ %m\n' | sort; }
snapshot >"$work/before.txt"

# wait_window PID TITLE: the program's first window is shown (mapped and viewable) within a minute.
wait_window() {
  local pid="$1" title="$2" id=""
  for _ in $(seq 1 600); do
    kill -0 "$pid" 2>/dev/null || fail "$title ended before showing a window"
    id="$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n1 || true)"
    [ -n "$id" ] && break
    sleep 0.1
  done
  [ -n "$id" ] || fail "no window of $title within a minute"
  xwininfo -id "$id" | grep -q "Map State: IsViewable" || fail "the window of $title is not viewable"
  local shown
  shown="$(xdotool getwindowname "$id")"
  [ "$shown" = "$title" ] || fail "the first window of the program is \"$shown\", not \"$title\""
  echo "$title: window $id shown"
}

echo "== start the installed programs"
# As a learner's session would: a temporary folder of the user's own, a fresh working folder.
export TMPDIR="$work/tmp" HOME="$work/home"
mkdir -p "$TMPDIR" "$HOME"
cd "$HOME"
lum-menu >"$work/menu.log" 2>&1 &
pids+=($!)
wait_window "${pids[0]}" "Menu"
lum-creator >"$work/creator.log" 2>&1 &
pids+=($!)
wait_window "${pids[1]}" "遊戲翠嵐　自定考測題目工具"
[ -d "$TMPDIR/lumtemp" ] || fail "the launcher made no scratch folder under TMPDIR"
[ -d "$TMPDIR/LUMCreator" ] || fail "the editor made no working folder under TMPDIR"
for pid in "${pids[@]}"; do kill "$pid"; done
for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
pids=()
snapshot >"$work/after.txt"
diff "$work/before.txt" "$work/after.txt" || fail "the programs changed the installation folder"

echo "== purge"
DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq "$name"
dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q installed && fail "still installed"
left=0
while read -r path; do
  # Shared folders (/usr, /usr/bin, ...) stay; everything of ours, folders included, goes.
  [ -e "$path" ] || [ -L "$path" ] || continue
  if [ -d "$path" ] && ! [ -L "$path" ]; then
    case "$path" in "$root"*|"/usr/share/doc/$name"*) ;; *) continue ;; esac
  fi
  echo "left behind: $path"
  left=1
done <"$work/files.txt"
[ "$left" -eq 0 ] || fail "files of the package remain after purge"
echo "PASS"
