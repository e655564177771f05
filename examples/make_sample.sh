#!/usr/bin/env bash
# make_sample.sh - writes examples/sample.dat, a simulated night of
# high-speed photometry for trying the viewer.
#
#   bash examples/make_sample.sh [OUTPUT]      (default: examples/sample.dat)
#
# The run: 3000 integrations of 10 s (8 h 20 min) with a four-channel
# photometer.  Columns: time as a Julian Date (days), then counts per
# integration of
#   1. the target, a multi-periodic pulsating white dwarf (four modes of
#      215 s to 613 s, amplitudes 0.9 % to 3.2 %);
#   2. comparison star 1 (constant, brighter than the target);
#   3. comparison star 2 (constant, fainter);
#   4. the sky (moonlight setting during the night).
# The star channels see the star through the same atmosphere: extinction
# with the changing airmass and slow transparency changes (thin cirrus, one
# passing cloud) multiply all three; each star channel also holds its
# aperture's sky.  Noise: photon noise of every channel and scintillation of
# the stars.  The random numbers come from a seeded 32-bit linear
# congruential generator computed exactly in doubles, so every awk gives
# the same file.
set -euo pipefail
out=${1:-"$(dirname "$0")/sample.dat"}

awk -v seed=20240117 'function uniform() {
        seed = (1664525 * seed + 1013904223) % 4294967296
        return (seed + 0.5) / 4294967296
    }
    function gauss(   u, v) {
        u = uniform(); v = uniform()
        return sqrt(-2 * log(u)) * cos(2 * pi * v)
    }
    function noisy(mean, scint) {
        return int(mean + gauss() * sqrt(mean + (scint * mean) ^ 2) + 0.5)
    }
    BEGIN {
        pi = 3.14159265358979
        n = 3000; dt = 10.0; jd0 = 2460326.58125
        # pulsation modes: period (s), relative amplitude, phase (rad)
        np = split("215.2 271.0 304.1 613.4", P, " ")
        split("0.021 0.016 0.009 0.032", A, " ")
        split("0.3 2.1 4.0 1.2", PH, " ")
        k_ext = 0.25                        # extinction, mag per airmass
        for (i = 0; i < n; i++) {
            t = i * dt                      # seconds from the start
            # hour angle from -3.3 h to +5 h; airmass of a star at
            # declination -10 deg seen from latitude -23 deg
            ha = (-3.3 + t / 3600) * 15 * pi / 180
            lat = -23 * pi / 180; dec = -10 * pi / 180
            cz = sin(lat) * sin(dec) + cos(lat) * cos(dec) * cos(ha)
            airmass = 1 / cz
            trans = 10 ^ (-0.4 * k_ext * airmass)
            # cirrus: slow wandering of a few per cent, and one cloud
            trans *= 1 - 0.02 * (1 + sin(2 * pi * t / 4100 + 0.7)) \
                       - 0.012 * (1 + sin(2 * pi * t / 1730 + 2.2))
            trans *= 1 - 0.35 * exp(-((t - 19800) / 600) ^ 2)
            puls = 1
            for (m = 1; m <= np; m++)
                puls += A[m] * sin(2 * pi * t / P[m] + PH[m])
            sky = 650 + 900 / (1 + exp((t - 14000) / 2500))   # moonset
            target = 16000 * puls * trans
            comp1 = 31000 * trans
            comp2 = 9500 * trans
            printf "%.7f %d %d %d %d\n", jd0 + t / 86400, \
                noisy(target + sky, 0.003), noisy(comp1 + 1.05 * sky, 0.003), \
                noisy(comp2 + 0.97 * sky, 0.003), noisy(sky, 0)
        }
    }' >"$out"
