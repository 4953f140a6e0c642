#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, and any further
# packages named as arguments (scripts/screenshots.sh adds its own).
# Only missing packages are installed; apt-get update runs only when something is missing.
# TALLYMAKER_SKIP_DEPS=1 installs nothing: for machines that are not Debian, or that have
# the tools already.
set -euo pipefail

case "${TALLYMAKER_SKIP_DEPS:-0}" in
  0 | "") ;;
  *) exit 0 ;;
esac

PACKAGES=(
  g++ cmake ninja-build pkg-config
  clang libclang-rt-14-dev libfuzzer-14-dev
  libicu-dev libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev libgl-dev
  librsvg2-bin help2man desktop-file-utils
  xvfb xauth xdotool openbox x11-utils xclip
  poppler-utils bsdutils python3
  dpkg-dev lintian
  "$@"
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
