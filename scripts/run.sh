#!/usr/bin/env bash
# Installs what is missing, builds, and starts Sprindle in this folder.
set -eu
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset default
cmake --build build -j"$(nproc)" --target Sprindle
exec ./build/Sprindle
