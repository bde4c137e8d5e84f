#!/usr/bin/env bash
# The Windows entry unit and resource script build with the mingw-w64 cross tools.
# usage: win32_cross.sh SOURCE_DIR
set -eu
src=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
x86_64-w64-mingw32-g++ -std=c++17 -Wall -Wextra -Werror -municode -c "$src/proj.win32/main.cpp" \
    -I "$src" -I "$src/engine" -o "$out/main.o"
(cd "$src/proj.win32" && x86_64-w64-mingw32-windres Sprindle.rc -O coff -o "$out/Sprindle.res.o")
x86_64-w64-mingw32-objdump -t "$out/main.o" | grep -q wWinMain
echo "win32: entry unit and resources compiled"
