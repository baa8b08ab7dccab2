#!/usr/bin/env bash
# Installs what building, running and testing need (Debian 12, as root or with sudo) and
# configures and builds the project into build/. Sourced by ./run and ./test.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

packages=(g++ cmake ninja-build pkg-config qt6-base-dev qt6-base-dev-tools libqt6sql6-mysql
          mariadb-server mariadb-client libgtest-dev libgmock-dev libbenchmark-dev fonts-liberation poppler-utils xvfb xauth)
# Workbooks (libxlsxwriter links zlib, which a bare Debian lacks); tests read them back with unzip.
packages+=(libxlsxwriter-dev zlib1g-dev unzip)
# The package and its test: cpack's library dependencies (dpkg-shlibdeps, file) and the desktop entry check.
packages+=(dpkg-dev file desktop-file-utils)
# Qt's own Hungarian texts (print, file and page set-up dialogs, standard buttons).
packages+=(qt6-translations-l10n)
# The tests on a replicated server start a Galera cluster of their own.
packages+=(galera-4)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  # The packaged server must not start a system-wide instance: the program runs its own.
  if [ ! -e /usr/sbin/policy-rc.d ]; then
    printf '#!/bin/sh\nexit 101\n' | $sudo_cmd tee /usr/sbin/policy-rc.d >/dev/null
    $sudo_cmd chmod +x /usr/sbin/policy-rc.d
    remove_policy=1
  fi
  $sudo_cmd apt-get update -qq
  $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
  [ "${remove_policy:-0}" = 1 ] && $sudo_cmd rm -f /usr/sbin/policy-rc.d
fi

build_dir="${VZ_BUILD_DIR:-$here/build}"
# VZ_CMAKE_ARGS: further configure options (CI passes -DVZ_WERROR=ON). They are passed on every
# run that gives them, so an existing build folder builds with them too, not only a fresh one.
if [ ! -f "$build_dir/build.ninja" ]; then
  cmake -S "$here" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${VZ_CMAKE_ARGS:-}
elif [ -n "${VZ_CMAKE_ARGS:-}" ]; then
  cmake -S "$here" -B "$build_dir" ${VZ_CMAKE_ARGS}
fi
cmake --build "$build_dir" -j "$(nproc)"
