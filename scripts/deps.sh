#!/usr/bin/env bash
# Installs the Debian packages that building and testing tavik needs.
set -euo pipefail
packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev libgl-dev          # the windows
  libcli11-dev                    # tavik-cli's argument parsing
  libgtest-dev libbenchmark-dev   # tests and benchmarks
  gputils                         # gpasm/gpdasm: test programs and an independent check
  fonts-ipafont-gothic            # stands in for the forms' Japanese face
  xvfb xdotool                    # a window on a virtual display, driven by keys (a test)
  xclip                           # reads what tavik-view copies, in its virtual-display test
  help2man                        # tavik-cli's man page, from its help
  dpkg-dev file                   # cpack -G DEB: dpkg-shlibdeps finds the package's dependencies
  desktop-file-utils              # checks the desktop entries
)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
