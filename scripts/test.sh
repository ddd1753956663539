#!/usr/bin/env bash
# Sets the machine up, builds, and runs every test (CTest) against a private X server and sound server.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
BUILD_DIR="${BUILD_DIR:-build}"
. scripts/services.sh
trap lum_services_stop EXIT
lum_services_start
ctest --test-dir "$BUILD_DIR" --output-on-failure --parallel "${TEST_JOBS:-2}" "$@"
