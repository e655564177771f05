#!/usr/bin/env bash
# Installs, with apt-get, whatever the build, the tests and the sample run
# need and this machine lacks. Safe to run again: it installs nothing twice.
set -euo pipefail

pkgs=(g++ gfortran cmake make libx11-dev libgtest-dev googletest
      xvfb xdotool x11-apps x11-utils x11-xserver-utils xfonts-base netpbm
      # the viewer's PDF and SVG pictures read back by its tests
      poppler-utils librsvg2-bin
      # function lengths, checked by the viewer's layout test
      pmccabe
      # numerical and file libraries
      liberfa-dev libfftw3-dev libcfitsio-dev libcairo2-dev libeigen3-dev
      # the session file (JSON)
      nlohmann-json3-dev
      # fuzz harnesses (libFuzzer)
      clang libclang-rt-14-dev
      # the Python module, its tests and the survey example
      pybind11-dev python3-dev python3-numpy python3-pytest python3-setuptools
      python3-wheel python3-dask python3-distributed python3-pandas
      # reference values for the Python tests and the Python benchmark
      python3-astropy
      # the reference prewhitening of the freqfit benchmark
      python3-scipy
      # the FITS reader users run instead, beside which bench_load times the viewer's
      python3-fitsio)

missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" \
    || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
