#!/usr/bin/env bash
# Installs the Debian packages the project builds with. As root it installs what is missing;
# otherwise it names the missing packages and fails.
# scripts/setup.sh [package|browser]   (package: also the tools that make and check the Debian
# packages; browser: also Chromium, which the trials report's browser test opens the page in,
# a large package left out of the ordinary set-up: without it that test says it is skipped)
set -euo pipefail
packages=(build-essential cmake ninja-build pkg-config libbullet-dev libglm-dev libpugixml-dev
          libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev nlohmann-json3-dev file
          # recordings of a session
          libsqlite3-dev
          # the viewer: window, OpenGL through Mesa (GLX and surfaceless EGL), panels, PNG
          # writing, the font its text is drawn in, and a virtual display for its tests
          libglfw3-dev libimgui-dev libgl-dev libopengl-dev libegl-dev libgl1-mesa-dri libegl-mesa0 libstb-dev
          fonts-dejavu-core
          # the scenarios' videos: H.264 through FFmpeg's libraries, ffprobe for their tests
          libavcodec-dev libavformat-dev libswscale-dev libavutil-dev ffmpeg
          xvfb)
case "${1:-}" in
  "") ;;
  package) packages+=(debhelper dpkg-dev lintian) ;;
  browser) packages+=(chromium) ;;
  *) echo "setup: unknown argument \"$1\" (known: package, browser)" >&2 && exit 2 ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
if [ "$(id -u)" -eq 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "setup: missing packages: ${missing[*]}" >&2
  echo "setup: run as root, or: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
