#!/usr/bin/env bash
# Sets the machine up (the packages of scripts/deps.sh, the Cangjie input method among them), builds, and
# starts the launcher `Menu` from the staging tree.
set -euo pipefail
cd "$(dirname "$0")/.."
# A Release build of the programs alone, in a folder of its own beside the test build.
export BUILD_DIR="${BUILD_DIR:-build-release}" BUILD_TYPE="${BUILD_TYPE:-Release}" BUILD_TESTING="${BUILD_TESTING:-OFF}"
bash scripts/build.sh
if [ -z "${DISPLAY:-}" ]; then
  # No desktop here: give the program a virtual screen of its own.
  Xvfb :77 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  export DISPLAY=:77
  sleep 1
  echo "No DISPLAY was set: started Xvfb on :77."
fi
# The learner's launcher; its main menu starts the editor.
exec "$BUILD_DIR/stage/Menu"
