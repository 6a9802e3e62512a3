#!/usr/bin/env bash
# scripts/package_check.sh [work-dir]   (default: a new temporary folder, removed on success)
#
# Uses the project the way an application developer does:
#  1. configures it with the tests and benchmarks off where GoogleTest and Benchmark cannot be
#     found, builds it and installs it into a scratch prefix;
#  2. configures a project that adds this one with add_subdirectory (no tests, benchmarks or
#     program there); builds examples/minimal, copied out of the tree, and a consumer of every
#     exported target (through CMake and through pkg-config) against the prefix alone, and runs
#     them and the installed kova_app;
#  3. moves the glove library out of the prefix: named by KOVA_GLOVE_LIBRARY the example runs
#     unchanged, without it the example stops with a message;
#  4. builds the Debian package and lists it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
if [ $# -gt 0 ]; then
  work="$(realpath -m "$1")"
else
  work="$(mktemp -d "${TMPDIR:-/tmp}/kova_glove-package.XXXXXX")"
  # Kept when a check fails, for a look at what it left.
  trap 'if [ $? -eq 0 ]; then rm -rf "$work"; else echo "package: files left in $work" >&2; fi' EXIT
fi
# Out of the tree, so that any path into the tree in the example's build is a fault.
case "$work/" in
  "$root"/*) echo "package: the work folder must be outside $root" >&2 && exit 2 ;;
esac
mkdir -p "$work"
build="$work/build"
prefix="$work/prefix"
rm -rf "$prefix" "$work/minimal" "$work/consumer" "$work/data" "$work/driver"
"$root/scripts/setup.sh"
export XDG_DATA_HOME="$work/data"
step() { echo "== package: $*"; }
fail() {
  echo "package: $*" >&2
  exit 1
}

step "configure without GoogleTest and Benchmark, build, install into $prefix"
# Optimised like Debian's own packages (-O2) and without debug information, which would make
# the package twenty times larger.
cmake -S "$root" -B "$build" -G Ninja --no-warn-unused-cli -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" \
  -DKOVA_BUILD_TESTS=OFF -DKOVA_BUILD_BENCHMARKS=OFF \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
  -DGTest_DIR="$work/none" -Dbenchmark_DIR="$work/none" >/dev/null
cmake --build "$build" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
cmake --install "$build" --prefix "$prefix" >/dev/null
# Everything an application reads as text must be free of paths into this tree.
if grep -rlF "$root" "$prefix" --include='*.cmake' --include='*.pc' --include='*.h'; then
  fail "installed files name the source tree"
fi

# One small program that uses every module, built against the package three ways below.
mkdir -p "$work/consumer"
cat >"$work/consumer/main.cpp" <<'EOF'
#include "engine/world.h"
#include "kova_glove.h"
#include "vr_menu/menus/menu_state_machine.h"
int main() {
  engine::World world;
  engine::GameObject& menu = world.CreateObject("Menu");
  menu.SetActive(false);
  menu.AddComponent<KOVA::VRCalibration::MenuStateMachine>();
  world.Frame(0.02f);
  return KOVA_GLOVE_BONE_COUNT == 21 ? 0 : 1;
}
EOF
cat >"$work/consumer/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.25)
project(kova_consumer LANGUAGES CXX)
if(KOVA_SOURCE)
  add_subdirectory(${KOVA_SOURCE} kova_glove)
  foreach(t glove_sdk_tests app_tests kova_app bench_engine_frame)
    if(TARGET ${t})
      message(FATAL_ERROR "${t} is built when the project is added with add_subdirectory")
    endif()
  endforeach()
else()
  find_package(KovaGlove 0.1 CONFIG REQUIRED)
endif()
add_executable(consumer main.cpp)
target_link_libraries(consumer PRIVATE Kova::vr_menu Kova::interaction_sdk Kova::glove_sdk
                                       Kova::engine Kova::glove_abi)
EOF

step "added with add_subdirectory: the libraries only, under the same Kova:: names"
cmake -S "$work/consumer" -B "$work/consumer/subdirectory" -G Ninja --no-warn-unused-cli \
  -DKOVA_SOURCE="$root" \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >/dev/null

step "examples/minimal, built out of the tree against the prefix"
cp -r "$root/examples/minimal" "$work/minimal"
cmake -S "$work/minimal" -B "$work/minimal/build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
cmake --build "$work/minimal/build"
if grep -lF "$root" "$work/minimal/build/"{compile_commands.json,build.ninja}; then
  fail "the example's build reaches into the source tree"
fi
"$work/minimal/build/kova_minimal"

step "every exported target, through CMake and through pkg-config"
cmake -S "$work/consumer" -B "$work/consumer/build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
  >/dev/null
cmake --build "$work/consumer/build"
"$work/consumer/build/consumer"
pcdir="$(dirname "$(find "$prefix" -name kova_glove.pc)")"
# shellcheck disable=SC2046
g++ -std=c++20 -o "$work/consumer/consumer_pc" "$work/consumer/main.cpp" \
  $(PKG_CONFIG_PATH="$pcdir" pkg-config --cflags --libs kova_glove)
"$work/consumer/consumer_pc"
"$prefix/bin/kova_app" calibrate --data-dir "$work/data/calibration" | tail -n 1

step "the glove library is found at run time, not linked"
library="$(find "$prefix" -name libKovaGlove.so)"
mkdir -p "$work/driver"
mv "$library" "$work/driver/libKovaGloveOther.so"
KOVA_GLOVE_LIBRARY="$work/driver/libKovaGloveOther.so" "$work/minimal/build/kova_minimal" |
  head -n 2
if "$work/minimal/build/kova_minimal" 2>"$work/driver/missing.txt"; then
  fail "the example ran without a glove library"
fi
grep -q "cannot load the glove library" "$work/driver/missing.txt" ||
  fail "no clear message without a glove library: $(cat "$work/driver/missing.txt")"
mv "$work/driver/libKovaGloveOther.so" "$library"

step "Debian package"
rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb="$(ls "$build"/*.deb)"
dpkg-deb --info "$deb" | grep -E "^ (Package|Version|Architecture|Depends):"
contents="$(dpkg-deb --contents "$deb" | awk '{print $6}' | grep -v '/$')"
echo "$contents"
for f in bin/kova_app libKovaGlove.so libkova_glove_sdk.a KovaGloveConfig.cmake kova_glove.pc \
  include/kova_glove/kova_glove.h include/kova_glove/glove_sdk/session/kova_manager_thread.h; do
  grep -q "$f" <<<"$contents" || fail "$f is not in $(basename "$deb")"
done
echo "package: all checks passed"
