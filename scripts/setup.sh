#!/usr/bin/env bash
# Installs, only when missing, every Debian package the build, the program and the tests need.
# Non-interactive; works as root or through sudo.
set -euo pipefail

PACKAGES=(
  # build tools
  build-essential cmake ninja-build pkg-config git ccache mold clang-format
  # coverage-guided fuzzing (libFuzzer comes with clang's runtime)
  clang libclang-rt-14-dev
  # test and benchmark frameworks
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # libraries
  libboost1.81-all-dev libeigen3-dev libfftw3-dev liblapack-dev libblas-dev
  libudev-dev libx11-dev libxss-dev zlib1g-dev libdbus-1-dev
  libsleef-dev
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev
  # stable fonts and a window system for GUI tests
  fonts-dejavu-core fonts-liberation2 xvfb xauth
  # a private session bus for the file-manager and desktop-service tests
  dbus-daemon
  # a comma-decimal locale for locale tests
  locales
  poppler-utils
  # independent Modbus peers and reference tools (python3-scipy is left out: Debian 12 ties it to
  # the Boost 1.74 headers, which conflict with Boost 1.81)
  libmodbus-dev mbpoll socat
  # signal-processing references
  octave octave-signal
  # plotting widgets the chart benchmarks compare against
  libqcustomplot-dev qt6-charts-dev libqt6opengl6-dev
  python3 python3-pymodbus python3-serial-asyncio python3-serial python3-crcmod python3-numpy
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# de_DE.UTF-8 gives the locale tests a comma decimal separator.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  if [ -f /etc/locale.gen ]; then
    $SUDO sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
    $SUDO locale-gen >/dev/null
  else
    $SUDO localedef -i de_DE -f UTF-8 de_DE.UTF-8
  fi
fi
echo "setup: all packages present"
