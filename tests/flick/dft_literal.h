/*
 * dft_literal.h - the amplitude spectrum by the direct per-pair sum.
 *
 * The direct evaluation, one cos and one sin per sample and frequency,
 * written out step by step as the algorithm states it; it is kept as the
 * reference that the viewer's fast dft() is checked against (unit tests)
 * and timed against (benchmark).
 *
 * literal_dft(t, y, npts, del, freq)
 *   given:    t, times of npts samples; y, their values; del, the mark of
 *             each sample (< 0 present, otherwise deleted)
 *   returns:  t rebased to t[0]; freq, the grid: k-th frequency (k+1)/(2T),
 *             T the span, in cycles per unit of t; y, the amplitude at
 *             each frequency in parts per million of the mean of the
 *             samples not deleted
 */
#ifndef DFT_LITERAL_H
#define DFT_LITERAL_H

#include "run.h"

#include <cmath>
#include <vector>

/* Rebase and mean of the samples not deleted, normalisation, grid
 * accumulated by addition, sums over the samples not deleted, amplitudes
 * in ppm stored once all are formed. */
inline void literal_dft(double *t, double *y, int npts, const Mark *del, double *freq)
{
    std::vector<double> work(npts);
    double t0 = t[0], sum = 0.0;
    int kept = 0;
    for (int i = 0; i < npts; i++) {
        if (del[i] < 0) {
            sum = sum + y[i];
            kept++;
        }
        t[i] = t[i] - t0;
    }
    double m = sum / kept;
    for (int i = 0; i < npts; i++)
        y[i] = y[i] / m - 1.0;
    double T = t[npts - 1] - t[0];
    double f_step = (1.0 / T) * 0.5;
    double f = f_step;
    for (int k = 0; k < npts; k++) {
        freq[k] = f;
        double C = 0.0, S = 0.0;
        int n = 0;
        for (int i = 0; i < npts; i++) {
            if (del[i] < 0) {
                double a = (f * 6.283185307) * t[i];
                C = C + std::cos(a) * y[i];
                S = S + std::sin(a) * y[i];
                n++;
            }
        }
        C = C / n;
        S = S / n;
        work[k] = 2 * std::sqrt(C * C + S * S);
        f = f + f_step;
    }
    for (int k = 0; k < npts; k++)
        y[k] = work[k] * 1000000.0;
}

#endif
