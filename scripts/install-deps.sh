#!/usr/bin/env bash
# Installs every Debian 12 package the build and the tests need. Safe to run again.
set -euo pipefail

packages=(
  build-essential cmake pkg-config ccache lld
  libvtk9-dev
  libinsighttoolkit5-dev
  libwxgtk3.2-dev
  libxerces-c-dev
  libdcmtk-dev
  libcrypto++-dev
  libglew-dev
  libgtest-dev
  xvfb xauth libgl1-mesa-dri fonts-dejavu-core
  locales
)

# One query for all: the program's start runs this every time.
installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null |
  awk '$2 == "install" && $3 == "ok" && $4 == "installed" { print $1 }' || true)
missing=()
for p in "${packages[@]}"; do
  grep -qx "$p" <<<"$installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi

# Numbers must read and write the same whatever the user's locale: the tests run some
# conversions under a comma-decimal locale.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
