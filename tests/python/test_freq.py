"""amplitude_spectrum and prewhiten: the freq and spectrum libraries."""
import threading
import time
import tracemalloc

import numpy as np
import pytest

import photkit

TWOPI = 2.0 * np.pi
# The spectra's 2 pi has ten digits (the viewer's constant, kept so that its
# spectra stay as they were): the direct sums below use it too.
SPECTRUM_TWOPI = 6.283185307


@pytest.fixture(scope="module")
def curve():
    """Two sinusoids and noise on uneven times, with a gap."""
    rng = np.random.default_rng(7)
    t = np.sort(np.concatenate([rng.uniform(0.0, 6.0, 700), rng.uniform(9.0, 15.0, 700)]))
    y = (0.012 * np.sin(TWOPI * (3.17 * t + 0.25)) + 0.005 * np.sin(TWOPI * (7.41 * t + 0.6))
         + 0.3 + rng.normal(0.0, 0.001, t.size))
    return t, y


def direct_amplitude(t, y, f, w=None):
    """2|sum w (y - mean) exp(i 2 pi f (t - t0))| / sum w, one frequency at a
    time, mean the weighted mean."""
    w = np.ones_like(y) if w is None else w
    yc = w * (y - np.sum(w * y) / np.sum(w))
    return np.array([2.0 * abs(np.sum(yc * np.exp(1j * SPECTRUM_TWOPI * fk * (t - t[0]))))
                     / np.sum(w)
                     for fk in f])


@pytest.mark.parametrize("kw", [{}, dict(fmin=2.0, fmax=9.0, oversample=4.0),
                                dict(fmax=4.0), dict(fmax=4.0, weighted=True)])
def test_spectrum_is_the_direct_sum_on_the_stated_grid(curve, kw):
    t, y = curve
    kw = dict(kw)
    dy = 0.001 * (1.0 + 0.5 * np.sin(np.arange(t.size))) if kw.pop("weighted", False) else None
    f, amp = photkit.amplitude_spectrum(t, y, dy, **kw)
    T = t[-1] - t[0]
    if not kw:
        k = np.arange(t.size)
        np.testing.assert_allclose(f, (k + 1) / (2 * T), rtol=1e-12)
    else:
        step = 1.0 / (kw.get("oversample", 10.0) * T)
        f0 = kw.get("fmin", step)
        np.testing.assert_allclose(f, f0 + step * np.arange(f.size), rtol=1e-12)
        assert f[-1] <= kw["fmax"] < f[-1] + step
    pick = np.linspace(0, f.size - 1, 40).astype(int)
    w = None if dy is None else dy ** -2.0
    np.testing.assert_allclose(amp[pick], direct_amplitude(t, y, f[pick], w), rtol=1e-11,
                               atol=1e-14)


def test_prewhiten_finds_the_signal_and_its_table_rebuilds_the_residuals(curve):
    t, y = curve
    res = photkit.prewhiten(t, y)
    assert isinstance(res, photkit.Prewhitening)
    assert len(res) == 2, res
    assert np.all(np.abs(res.f - [3.17, 7.41]) < 4 * res.sigma_f)
    assert np.all(np.abs(res.amp - [0.012, 0.005]) < 4 * res.sigma_amp)
    # Phases refer to the first sample.
    phase = (np.array([0.25, 0.6]) + np.array([3.17, 7.41]) * t[0]) % 1.0
    assert np.all(np.abs(res.phase - phase) < 4 * res.sigma_phase)
    assert np.all(res.snr >= 4.0) and np.all(res.fap <= 1e-3)
    model = res.zero + sum(a * np.sin(TWOPI * (f * (t - t[0]) + p))
                           for f, a, p in zip(res.f, res.amp, res.phase))
    np.testing.assert_allclose(res.residuals, y - model, atol=1e-12)
    assert res.rms == pytest.approx(0.001, rel=0.1)
    assert res.used == t.size and res.dropped == 0
    table = res.to_table()
    assert table.dtype.names == ("f", "sigma_f", "amp", "sigma_amp", "phase", "sigma_phase",
                                 "snr", "fap", "combination")
    np.testing.assert_array_equal(table["f"], res.f)
    frame = res.to_pandas()
    assert list(frame.index) == [1, 2] and list(frame["combination"]) == ["", ""]
    short = photkit.prewhiten(t, y, max_n=1)
    assert len(short) == 1 and short.residuals.shape == t.shape


def freqfit_rows(out):
    """The table freqfit prints: numbers, and the combinations ("-": "")."""
    rows = [line.split() for line in out.splitlines() if not line.startswith("#")]
    return (np.array([[float(v) for v in row[:-1]] for row in rows]),
            ["" if row[-1] == "-" else row[-1] for row in rows])


@pytest.mark.parametrize("options", [[], ["--weights"], ["--weights", "--mag"]])
def test_same_numbers_as_freqfit(run_program, curve, tmp_path, options):
    t, y = curve
    dy = 0.001 * (1.0 + 0.3 * np.cos(np.arange(t.size)))
    data = tmp_path / "curve.txt"
    np.savetxt(data, np.column_stack([t + 2459000.0, y, dy]), fmt="%.17g")
    tj = np.loadtxt(data)[:, 0]          # the times as the program reads them
    spectrum_file, resid = tmp_path / "spectrum.txt", tmp_path / "resid.txt"
    out = run_program("freq/freqfit", "--fmax", "12", *options, "--spectrum", spectrum_file,
                      "--residuals", resid, data)
    rows, combos = freqfit_rows(out)
    res = photkit.prewhiten(tj, y, dy if "--weights" in options else None, fmax=12.0,
                            mag="--mag" in options)
    assert len(res) == len(rows) >= 2
    # Printed with 15, 10, 10, 4 and 3 significant digits.
    np.testing.assert_allclose(res.f, rows[:, 1], rtol=1e-14)
    np.testing.assert_allclose(res.amp, rows[:, 3], rtol=1e-9)
    np.testing.assert_allclose(res.phase, rows[:, 5], rtol=1e-9, atol=1e-10)
    np.testing.assert_allclose(res.snr, rows[:, 7], rtol=1e-3)
    np.testing.assert_allclose(res.fap, rows[:, 8], rtol=1e-2, atol=0.0)
    assert list(res.combination) == combos
    f_file, a_file = np.loadtxt(spectrum_file, unpack=True)
    np.testing.assert_array_equal(res.freq, f_file)
    np.testing.assert_array_equal(res.spectrum, a_file)
    np.testing.assert_array_equal(res.residuals, np.loadtxt(resid)[:, 1])


def test_nan_samples_are_dropped_and_counted(curve):
    t, y = curve
    bad = [5, 17, 400]
    tn, yn = t.copy(), y.copy()
    yn[bad[:2]] = np.nan
    tn[bad[2]] = np.nan
    keep = np.setdiff1d(np.arange(t.size), bad)
    res = photkit.prewhiten(tn, yn)
    ref = photkit.prewhiten(t[keep], y[keep])
    assert res.dropped == 3 and res.used == keep.size
    np.testing.assert_array_equal(res.f, ref.f)
    assert np.all(np.isnan(res.residuals[bad]))
    np.testing.assert_array_equal(res.residuals[keep], ref.residuals)
    with pytest.raises(ValueError):
        photkit.prewhiten(tn, yn, nan_policy="raise")
    with pytest.warns(RuntimeWarning, match="3 samples"):
        f, amp = photkit.amplitude_spectrum(tn, yn)
    np.testing.assert_array_equal(amp, photkit.amplitude_spectrum(t[keep], y[keep])[1])


def test_times_out_of_order_are_sorted(curve):
    t, y = curve
    order = np.random.default_rng(3).permutation(t.size)
    res = photkit.prewhiten(t[order], y[order])
    ref = photkit.prewhiten(t, y)
    np.testing.assert_array_equal(res.f, ref.f)
    np.testing.assert_array_equal(res.residuals, ref.residuals[order])   # as given
    np.testing.assert_array_equal(photkit.amplitude_spectrum(t[order], y[order])[1],
                                  photkit.amplitude_spectrum(t, y)[1])


def peak_numpy_bytes(call):
    tracemalloc.start()
    try:
        call()
        return tracemalloc.get_traced_memory()[1]
    finally:
        tracemalloc.stop()


def test_inputs_are_not_copied():
    n = 1_000_000                                   # 8 MB an array
    t = np.linspace(0.0, 100.0, n)
    y = np.sin(TWOPI * 0.37 * t)
    spectrum = lambda t, y: photkit.amplitude_spectrum(t, y, fmin=0.1, fmax=0.5)
    prewhiten = lambda t, y: photkit.prewhiten(t, y, max_n=0, fmin=0.1, fmax=0.5)
    # numpy reports its allocations to tracemalloc: float64 input is read in
    # place (the small grid and the residuals are all that is allocated)...
    assert peak_numpy_bytes(lambda: spectrum(t, y)) < 1_000_000
    assert peak_numpy_bytes(lambda: prewhiten(t, y)) < 1_000_000
    # ...while float32 input is converted, which shows as two new arrays.
    t32, y32 = t.astype(np.float32), y.astype(np.float32)
    assert peak_numpy_bytes(lambda: spectrum(t32, y32)) > 2 * 8 * n


@pytest.mark.parametrize("n,call", [
    (20_000, lambda t, y: photkit.amplitude_spectrum(t, y)),
    (20_000, lambda t, y: photkit.prewhiten(t, y, max_n=2)),
    (2_000_000, lambda t, y: photkit.bjd_tdb(2459000.5 + t, 10.0, 20.0, threads=1)),
])
def test_long_calls_let_other_threads_run(n, call):
    t = np.linspace(0.0, 30.0, n)
    y = np.sin(TWOPI * 1.3 * t)
    worker = threading.Thread(target=call, args=(t, y))
    ticks = 0
    start = time.perf_counter()
    worker.start()
    while worker.is_alive():
        ticks += 1
        time.sleep(0.001)
    took = time.perf_counter() - start
    # A call that held the interpreter would leave this loop one or two
    # turns, however long it took.
    assert took < 0.1 or ticks >= 5


@pytest.mark.parametrize("args,kw", [
    (([0.0, 1.0, 2.0], [1.0, 2.0]), {}),
    ((np.zeros((3, 2)), np.zeros((3, 2))), {}),
    (([0.0, 1.0, 2.0], [1.0, np.inf, 3.0]), {}),
    (([0.0, 1.0, np.nan], [1.0, 2.0, 3.0]), dict(nan_policy="raise")),
    (([1.0], [1.0]), {}),
    (([1.0, 1.0, 1.0], [1.0, 2.0, 3.0]), {}),
    (([], []), {}),
    (([0.0, 1.0, 2.0], [1.0, 2.0, 3.0]), dict(fmin=5.0, fmax=1.0)),
    (([0.0, 1.0, 2.0], [1.0, 2.0, 3.0]), dict(oversample=-1.0)),
    (([0.0, 1.0, 2.0], [1.0, 2.0, 3.0]), dict(nan_policy="drop")),
    ((["a", "b"], [1.0, 2.0]), {}),
    ((None, [1.0, 2.0]), {}),
    # complex values would lose their imaginary part
    (([0.0, 1.0, 2.0, 3.0], np.array([1.0, 2.0, 1.0, 2.0]) * 1j), {}),
    (([0.0, 1.0, 2.0, 3.0], [1.0 + 1j, 2.0, 1.0, 2.0]), {}),
    # values near 1e300 would overflow the sums of squares
    (([0.0, 1.0, 2.0, 3.0], [1e300, -1e300, 1e300, -1e300]), {}),
    # errors must be positive
    (([0.0, 1.0, 2.0, 3.0], [1.0, 2.0, 1.0, 2.0], [1.0, 0.0, 1.0, 1.0]), {}),
])
def test_bad_input_raises_value_error(args, kw):
    with pytest.raises(ValueError):
        photkit.amplitude_spectrum(*args, **kw)
    with pytest.raises(ValueError):
        photkit.prewhiten(*args, **kw)


@pytest.mark.parametrize("kw", [dict(snr=-1.0), dict(max_n=-1), dict(max_n=2.5),
                                dict(max_n="3"), dict(box=0.0), dict(fap=0.0), dict(fap=2.0)])
def test_bad_prewhitening_options_raise_value_error(curve, kw):
    with pytest.raises(ValueError):
        photkit.prewhiten(*curve, **kw)


def test_a_grid_beyond_the_memory_is_a_memory_error(curve):
    t, y = curve
    with pytest.raises(MemoryError, match="memory available"):
        photkit.amplitude_spectrum(t, y, fmax=1e12)
    with pytest.raises(MemoryError):
        photkit.prewhiten(t, y, fmax=1e12)
