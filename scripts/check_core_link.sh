#!/usr/bin/env bash
# The engine core links no GLFW and no GL: its library calls neither, and they are neither on
# the link line of the targets built on it without the window backend nor among their
# binaries' needed libraries. The backend and the program must show them, or the patterns
# would prove nothing.
# usage: check_core_link.sh NINJA BUILD_DIR
set -eu
ninja=$1
build=$2
pattern='glfw|libGL|libOpenGL|libGLX|-lGL\b'

link_line() {
    "$ninja" -C "$build" -t commands "$1" | grep -E -- "-o $1( |$)"
}

fail=0
calls='^ +U (glfw|gl[A-Z])'
if nm "$build/libcocos2d_core.a" | grep -E "$calls"; then
    echo "the core calls GLFW or GL"
    fail=1
fi
if ! nm "$build/libcocos2d_glfw.a" | grep -Eq "$calls"; then
    echo "the window backend shows no GLFW/GL calls: the check cannot see them"
    fail=1
fi
if ! link_line Sprindle | grep -Eq "$pattern"; then
    echo "the program's link line shows no GLFW/GL: the check cannot see them"
    fail=1
fi
for target in tests/unit_tests tests/compare_frames; do
    if link_line "$target" | grep -Eo "$pattern" | sort -u | grep .; then
        echo "$target links the window backend's libraries"
        fail=1
    fi
    if readelf -d "$build/$target" | grep NEEDED | grep -E "$pattern"; then
        echo "$target needs the window backend's libraries"
        fail=1
    fi
done
[ "$fail" = 0 ] && echo "core links without GLFW and GL"
exit "$fail"
