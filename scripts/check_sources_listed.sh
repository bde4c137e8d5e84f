#!/usr/bin/env bash
# Every source file is named in the build: the targets list their sources, so a file added
# without its line would be left out of the build without a word.
# usage: check_sources_listed.sh SOURCE_DIR
set -eu
cd "$1"
missing=0
check() {  # check LISTS_FILE PATH_AS_LISTED
    if ! grep -qE "(^|[ /(])$(printf '%s' "$2" | sed 's/[.]/[.]/g')([ )]|$)" "$1"; then
        echo "$2 is not listed in $1"
        missing=1
    fi
}
for f in $(find engine app exporter widgets -name '*.cpp' | sort); do check CMakeLists.txt "$f"; done
for f in $(cd tests && find unit -name '*.cpp' | sort); do check tests/CMakeLists.txt "$f"; done
for f in $(cd bench && ls bench_*.cpp); do check bench/CMakeLists.txt "${f%.cpp}"; done
for f in $(cd fuzz && ls *.cpp); do check fuzz/CMakeLists.txt "${f%.cpp}"; done
[ "$missing" = 0 ] && echo "every source file is listed"
exit "$missing"
