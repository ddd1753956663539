#!/usr/bin/env bash
# Installs what is missing, then configures and builds the project into ./build (staging tree: build/stage).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
BUILD_DIR="${BUILD_DIR:-build}"
# CI builds with warnings as errors; elsewhere a warning of a newer compiler does not stop the build.
werror=()
if [ "${CI:-}" = "true" ] || [ "${LUM_WERROR:-}" = "ON" ]; then
  werror=(-DLUM_WERROR=ON)
fi
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  # A compiler cache, where one is installed, lets a second checkout or a clean rebuild reuse objects.
  launcher=()
  command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  # Tests and benchmarks build with debugging data; BUILD_TYPE=Release (scripts/run.sh) builds without.
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" \
    -DBUILD_TESTING="${BUILD_TESTING:-ON}" "${launcher[@]}" "${werror[@]}"
elif [ ${#werror[@]} -gt 0 ]; then
  cmake -S . -B "$BUILD_DIR" "${werror[@]}" >/dev/null
fi
cmake --build "$BUILD_DIR" --parallel "${JOBS:-$(nproc)}"
