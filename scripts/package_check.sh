#!/usr/bin/env bash
# scripts/package_check.sh [work-dir]   (default: a new temporary folder, removed on success)
#
# Uses the project the way an application developer does:
#  1. configures it with the tests and benchmarks off where GoogleTest and Benchmark cannot be
#     found, builds it and installs it into a scratch prefix; compiles every installed header
#     alone against that prefix;
#  2. configures a project that adds this one with add_subdirectory (no tests, benchmarks or
#     program there); builds examples/minimal, copied out of the tree, and a consumer of every
#     exported target (through CMake and through pkg-config) against the prefix alone, and runs
#     them and the installed kova_app;
#  3. moves the glove library out of the prefix: named by KOVA_GLOVE_LIBRARY the example runs
#     unchanged, without it the example stops with a message;
#  4. builds the Debian packages from debian/ (dpkg-buildpackage, on a copy of the tree), fails
#     on any lintian error (warnings and notes are listed), checks what each package holds, and
#     runs the packaged kova_app unpacked with and without the simulator's package.
# Needs the packaging tools too (debhelper, dpkg-dev, lintian): as root it installs them,
# otherwise it names the missing ones and fails.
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
rm -rf "$prefix" "$work/minimal" "$work/consumer" "$work/data" "$work/driver" "$work/headers" \
  "$work/debian"
"$root/scripts/setup.sh" package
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
pcdir="$(dirname "$(find "$prefix" -name kova_glove.pc)")"

step "every installed header compiles alone"
# A file including only that header, with the flags an application gets from pkg-config.
includedir="$prefix/include/kova_glove"
mkdir -p "$work/headers"
headers="$(cd "$includedir" && find . -name '*.h' | sed 's|^\./||' | sort)"
[ -n "$headers" ] || fail "no headers installed under $includedir"
# shellcheck disable=SC2016
failed="$(PKG_CONFIG_PATH="$pcdir" cflags="$(PKG_CONFIG_PATH="$pcdir" pkg-config --cflags kova_glove)" \
  logs="$work/headers" xargs -P "$(nproc)" -I{} sh -c '
    printf "#include \"%s\"\n" "$1" |
      g++ -std=c++20 -fsyntax-only $cflags -x c++ - 2>"$logs/$(echo "$1" | tr / _).log" ||
      echo "$1"' _ {} <<<"$headers" | sort)"
if [ -n "$failed" ]; then
  while read -r h; do
    echo "package: $h does not compile alone:" >&2
    grep -m 3 "error:" "$work/headers/$(echo "$h" | tr / _).log" >&2
  done <<<"$failed"
  fail "$(wc -l <<<"$failed") of $(wc -l <<<"$headers") installed headers do not compile alone"
fi
echo "$(wc -l <<<"$headers") headers, each compiles alone"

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

step "Debian packages, made from debian/ on a copy of the tree"
# dpkg-buildpackage works in the source folder and writes the packages beside it: a copy keeps
# both out of this tree. The copy holds what git tracks or would track (no build folders), as
# it is in the tree (a tracked file deleted there is left out).
src="$work/debian/kova-glove"
mkdir -p "$src"
if git -C "$root" rev-parse --git-dir >/dev/null 2>&1; then
  (
    cd "$root"
    git ls-files -z --cached --others --exclude-standard |
      while IFS= read -r -d '' f; do if [ -e "$f" ]; then printf '%s\0' "$f"; fi; done |
      tar --null -T - -cf -
  ) | tar -xf - -C "$src"
else
  tar -C "$root" --exclude='./build*' --exclude='./obj-*' -cf - . | tar -xf - -C "$src"
fi
version="$(sed -nE 's/^project\(kova_glove VERSION ([0-9.]+).*/\1/p' "$root/CMakeLists.txt")"
changelog_version="$(cd "$src" && dpkg-parsechangelog -S Version)"
[ "$changelog_version" = "$version" ] ||
  fail "debian/changelog gives version $changelog_version, CMakeLists.txt $version"
if ! (cd "$src" && dpkg-buildpackage -us -uc -b "-j$(nproc)") >"$work/debian/build.log" 2>&1; then
  tail -n 30 "$work/debian/build.log" >&2
  fail "dpkg-buildpackage failed (log: $work/debian/build.log)"
fi
debs=()
for p in kova-glove kova-glove-simulator kova-glove-dbgsym kova-glove-simulator-dbgsym; do
  f="$work/debian/${p}_${version}_$(dpkg --print-architecture).deb"
  [ -f "$f" ] || fail "no package $p was made"
  debs+=("$f")
done
for f in "${debs[@]:0:2}"; do
  dpkg-deb --info "$f" | grep -E "^ (Package|Version|Architecture|Depends|Recommends|Enhances):"
done

step "lintian"
# Every tag is listed; an error fails the check. lintian's status is 2 for errors, 1 when it
# could not check the packages at all.
status=0
lintian --tag-display-limit 0 --display-info --fail-on error "${debs[@]}" \
  >"$work/debian/lintian.txt" 2>&1 || status=$?
grep -v "^running with root privileges" "$work/debian/lintian.txt" || true
if [ "$status" -ne 0 ] && [ "$status" -ne 2 ]; then
  fail "lintian could not check the packages (status $status)"
fi
if [ "$status" -ne 0 ] || grep -q "^E: " "$work/debian/lintian.txt"; then
  fail "lintian reports $(grep -c "^E: " "$work/debian/lintian.txt" || true) errors"
fi
echo "lintian: no errors ($(grep -c "^W: " "$work/debian/lintian.txt" || true) warnings)"

step "what each package holds"
contents() { dpkg-deb --contents "$1" | awk '{print $6}' | grep -v '/$'; }
main="$(contents "${debs[0]}")"
simulator="$(contents "${debs[1]}")"
echo "$main" | grep -v '^\./usr/include/kova_glove/'
echo "./usr/include/kova_glove/: $(grep -c '^\./usr/include/kova_glove/' <<<"$main") headers"
echo "$simulator"
for f in usr/bin/kova_app libkova_atomic_file.a libkova_engine.a libkova_glove_sdk.a \
  libkova_interaction_sdk.a \
  libkova_vr_menu.a KovaGloveConfig.cmake KovaGloveTargets.cmake kova_glove.pc \
  include/kova_glove/kova_glove.h include/kova_glove/kova_sim_control.h \
  include/kova_glove/glove_sdk/session/kova_manager_thread.h man1/kova_app.1.gz \
  doc/kova-glove/copyright doc/kova-glove/changelog.gz; do
  grep -q "$f" <<<"$main" || fail "$f is not in $(basename "${debs[0]}")"
done
for f in kova-glove-simulator/libKovaGlove.so KovaGloveSimulatorTargets.cmake \
  doc/kova-glove-simulator/copyright; do
  grep -q "$f" <<<"$simulator" || fail "$f is not in $(basename "${debs[1]}")"
done
# A real glove library's package installs libKovaGlove.so in the system's library folder.
if grep -E '^\./usr/lib/[^/]+/libKovaGlove' <<<"$main$simulator"; then
  fail "a package puts the glove library in the system's library folder"
fi

step "the packaged kova_app, unpacked with and without the simulator's package"
unpacked="$work/debian/root"
dpkg-deb -x "${debs[0]}" "$unpacked"
if env -u KOVA_GLOVE_LIBRARY "$unpacked/usr/bin/kova_app" calibrate --data-dir "$work/data/packaged" \
  >/dev/null 2>"$work/debian/alone.txt"; then
  fail "the packaged kova_app ran without a glove library"
fi
grep -q "cannot load the glove library" "$work/debian/alone.txt" ||
  fail "no clear message without the simulator: $(cat "$work/debian/alone.txt")"
# The CMake package is found without the simulator's part, which is then the one target absent.
cmake -S "$work/consumer" -B "$work/debian/consumer" -G Ninja \
  -DCMAKE_PREFIX_PATH="$unpacked/usr" >/dev/null
cmake --build "$work/debian/consumer" >/dev/null
"$work/debian/consumer/consumer"
dpkg-deb -x "${debs[1]}" "$unpacked"
"$unpacked/usr/bin/kova_app" calibrate --data-dir "$work/data/packaged" | tail -n 1
echo "package: all checks passed"
