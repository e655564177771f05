#!/usr/bin/env bash
# Amplitude spectrum of the selected curve in TRANSFORMED mode, saved to a
# file: the file holds the frequency grid and the spectrum.
. "$(dirname "$0")/lib.sh"

# A target with a 1% sinusoid on the 10th grid frequency, sampled at
# uneven times, and a constant sky.
n=64
data=$WORK/run.txt
awk -v n=$n 'BEGIN {
    for (i = 0; i < n; i++) t[i] = 1000 + 10 * i + 3 * sin(1.7 * i)
    f = 10 / (2 * (t[n - 1] - t[0]))
    for (i = 0; i < n; i++)
        printf "%.6f %.6f %d\n", t[i], 5000 * (1 + 0.01 * sin(6.283185307179586 * f * (t[i] - t[0]))), 40
}' >"$data"

xvfb_start
flick_start -f "$data"
flick_window >/dev/null


send_keys ctrl+f $PAD            # refused outside TRANSFORMED mode
wait_until 5 grep -qxF "DFT done 0" "$WORK/out" || fail "no refusal outside TRANSFORMED mode"

send_keys shift+F1 $PAD          # curve 0
send_keys ctrl+t $PAD            # TRANSFORMED mode
send_keys ctrl+f $PAD
wait_until 10 grep -qxF "DFT done 1" "$WORK/out" || fail "the spectrum was not computed"
for line in "FTing" "FTing curve X" "In FT routine"; do
    grep -qxF "$line" "$WORK/out" || fail "'$line' not printed"
done

saved=$WORK/spectrum.txt
flick_type "$saved"
send_keys ctrl+w $PAD
lines() { [ -f "$saved" ] && [ "$(wc -l <"$saved")" -eq $n ]; }
wait_until 10 lines || fail "the spectrum was not saved"

# The direct sum over the file's samples: frequencies (k+1)/(2T) and
# amplitudes 2 sqrt(C^2 + S^2) of the relative deviation, in ppm.
awk 'BEGIN { nr = 0 }
     NR == FNR { t[nr] = $1; y[nr] = $2; sum += $2; nr++; next }
     FNR == 1 {
         m = sum / nr
         T = t[nr - 1] - t[0]
         step = (1.0 / T) * 0.5; f = step
         for (k = 0; k < nr; k++) {
             C = 0; S = 0
             for (i = 0; i < nr; i++) {
                 a = (f * 6.283185307) * (t[i] - t[0])
                 C += cos(a) * (y[i] / m - 1.0); S += sin(a) * (y[i] / m - 1.0)
             }
             C /= nr; S /= nr
             A[k] = 2 * sqrt(C * C + S * S) * 1000000.0; F[k] = f
             if (A[k] > amax) { amax = A[k]; kmax = k }
             f += step
         }
     }
     { k = FNR - 1
       if (substr($0, 1, 15) != sprintf("%15.7f", F[k])) { print "frequency of line " FNR ": " $0; bad = 1 }
       if ((($2 - A[k]) / amax) ^ 2 > 1e-12) { print "line " FNR ": " $2 " instead of " A[k]; bad = 1 }
       if ($2 > best) { best = $2; kbest = k } }
     END {
       if (kbest != 9 || kmax != 9) { print "peak at " kbest " (direct sum " kmax "), not 9"; bad = 1 }
       if (best < 9000 || best > 11000) { print "peak " best " ppm, not about 10000"; bad = 1 }
       exit bad }' "$data" "$saved" || fail "the saved file does not hold the spectrum"

# exactly "%15.7lf %le" per line
grep -vqE '^ *[0-9]+\.[0-9]{7} [0-9]\.[0-9]{6}e[+-][0-9]{2}$' "$saved" \
    && fail "saved lines do not have the one-curve form"

kill -0 "$FLICK_PID" || fail "flick ended"
echo ok
