#!/usr/bin/env bash
# Builds the game program (build/release/quor) and starts it on the repo's sample game,
# in a window. With QF_HEADLESS=1 it runs without one. Installs what is missing first.
# Usage: tools/run.sh   (environment: QF_HEADLESS, QF_FRAMES, QF_GAME_DIR, ...)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
bash tools/setup.sh

build=build/release
mkdir -p build
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >build/release.configure.log 2>&1 ||
    { cat build/release.configure.log; exit 1; }
fi
cmake --build "$build" --target quor -j "$(nproc)"

if [ "${QF_HEADLESS:-}" = "1" ]; then
  export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
fi
export QF_GAME_DIR=${QF_GAME_DIR:-$root/sample}
exec "$build/quor"
