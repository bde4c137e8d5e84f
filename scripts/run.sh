#!/usr/bin/env bash
# Installs what is missing, builds, and starts Sprindle in this folder, where input/
# holds the sample sheet. Without a display it shows the main job on a virtual display
# instead: types "sample" into the form, presses the button, waits for the box, closes
# the tool and lists the frames written.
set -eu
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset default
if [ -n "${DISPLAY:-}" ]; then
  cmake --build build -j"$(nproc)" --target Sprindle
  exec ./build/Sprindle
fi

cmake --build build -j"$(nproc)" --target Sprindle closewin
echo "run: no display; running Sprindle on a virtual display (Xvfb) and converting the sample"
. tests/e2e/xvfb.sh
start_xvfb
bash tests/e2e/drive.sh ./build/Sprindle . sample
echo "run: frames written to output/sample/:"
find output/sample -type f | sort
