#!/usr/bin/env bash
# Installs the Debian packages that building and testing tavik needs.
# Usage: deps.sh [programs]
#   programs: only what building the programs and their man pages needs
#             (scripts/demo.sh); without it, everything the tests, the
#             benchmarks and the package check need too.
set -euo pipefail
programs=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev libgl-dev          # the windows
  libcli11-dev                    # tavik-cli's argument parsing
  lld                             # links tavik-cli's hot code together (scripts/hot-functions.sh)
  help2man                        # tavik-cli's man page, from its help
)
checks=(
  libgtest-dev libbenchmark-dev   # tests and benchmarks
  gputils                         # gpasm/gpdasm: test programs and an independent check
  fonts-ipafont-gothic            # stands in for the forms' Japanese face
  xvfb xdotool                    # a window on a virtual display, driven by keys (a test)
  xclip                           # reads what tavik-view copies, in its virtual-display test
  dpkg-dev file                   # cpack -G DEB: dpkg-shlibdeps finds the package's dependencies
  desktop-file-utils              # checks the desktop entries
  man-db                          # the package check reads the man pages as a user would
  git                             # the package check works in a fresh clone
  ccache                          # ... whose build then comes from the first build's cache
)
case "${1:-}" in
  programs) packages=("${programs[@]}") ;;
  "")       packages=("${programs[@]}" "${checks[@]}") ;;
  *)        echo "deps.sh: unknown set '$1' (programs, or nothing for everything)" >&2; exit 2 ;;
esac
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
