"""minima, oc, bls and pdm: the timing library and the period searches."""
import numpy as np
import pytest

import photkit

T0, PERIOD, WIDTH = 2460000.3, 0.71373, 0.1


def eclipses(t):
    """Flux of a binary: rounded-V eclipses 0.4 and 0.15 deep, WIDTH long."""
    f = np.ones_like(t)
    for shift, depth in ((0.0, 0.4), (0.5, 0.15)):
        x = np.abs(np.remainder(t - T0 - shift * PERIOD + PERIOD / 2, PERIOD) - PERIOD / 2)
        a = x / (WIDTH / 2)
        f -= np.where(a < 1, depth * (1 - a ** 1.5), 0.0)
    return f


@pytest.fixture(scope="module")
def binary():
    """Ten nights of 0.32 d, a sample every 0.0015 d, noise 0.004, shuffled."""
    rng = np.random.default_rng(11)
    t = np.concatenate([2460000.0 + k + 0.04 * (k % 3) + np.arange(0, 0.32, 0.0015)
                        for k in range(14) if k != 5])
    t = t + rng.uniform(-0.0003, 0.0003, t.size)
    y = eclipses(t) + rng.normal(0, 0.004, t.size)
    order = rng.permutation(t.size)
    return t[order], y[order]


@pytest.mark.parametrize("method", ["kvw", "poly"])
def test_minima_with_an_ephemeris_are_within_three_errors(binary, method):
    t, y = binary
    r = photkit.minima(t, y, T0 + 0.002, PERIOD, window=1.2 * WIDTH, method=method,
                       secondary=True)
    assert r.method == method and len(r) >= 7
    truth = T0 + PERIOD * r.cycle
    assert np.all(np.abs(r.time - truth) < 3 * r.sigma)
    assert np.all(r.cycle * 2 == np.round(r.cycle * 2))
    np.testing.assert_allclose(r.o_c, r.time - (T0 + 0.002 + PERIOD * r.cycle), atol=1e-9)
    expected_depth = np.where(r.cycle % 1 == 0, 0.4, 0.15)
    assert np.all((r.depth > 0.5 * expected_depth) & (r.depth < 1.2 * expected_depth))
    assert r.npts.dtype.kind == "i" and np.all(r.npts >= 8)


def test_minima_found_without_an_ephemeris(binary):
    t, y = binary
    r = photkit.minima(t, y, window=1.5 * WIDTH)
    assert len(r) >= 7 and np.all(np.isnan(r.cycle)) and np.all(np.isnan(r.o_c))
    E = np.round((r.time - T0) / PERIOD * 2) / 2
    assert np.all(np.abs(r.time - (T0 + PERIOD * E)) < 3 * r.sigma)
    assert np.all(np.diff(r.time) > 0)


def test_maxima_of_magnitudes(binary):
    t, y = binary
    flux = photkit.minima(t, y, T0, PERIOD)
    mag = photkit.minima(t, -2.5 * np.log10(y), T0, PERIOD, maxima=True)
    np.testing.assert_array_equal(flux.cycle, mag.cycle)
    assert np.all(np.abs(flux.time - mag.time) < flux.sigma)


def test_minima_are_the_programs(binary, run_program, tmp_path):
    t, y = binary
    data = tmp_path / "run.txt"
    np.savetxt(data, np.column_stack([t, y]), fmt="%.17g")
    out = run_program("timing/minima", "--t0", T0, "--period", PERIOD, "--method", "poly",
                      "--secondary", data)
    rows = [line.split() for line in out.splitlines() if not line.startswith("#")]
    r = photkit.minima(t, y, T0, PERIOD, method="poly", secondary=True)
    assert len(rows) == len(r)
    np.testing.assert_array_equal([float(x[0]) for x in rows], r.cycle)
    np.testing.assert_allclose([float(x[1]) for x in rows], r.time, rtol=0, atol=1e-8)
    np.testing.assert_allclose([float(x[2]) for x in rows], r.sigma, rtol=1e-2)
    np.testing.assert_array_equal([int(x[5]) for x in rows], r.npts)


def test_oc_and_a_weighted_linear_fit():
    rng = np.random.default_rng(4)
    cycles = np.sort(rng.choice(np.arange(-300, 2000), 40, replace=False)).astype(float)
    sigma = rng.uniform(5e-5, 3e-4, cycles.size)
    times = 2455000.123 + 1.2345678 * cycles + rng.normal(0, 1, cycles.size) * sigma
    r = photkit.oc(times, 2455000.12, 1.23457, sigma=sigma, fit="linear")
    np.testing.assert_array_equal(r.cycle, np.round((times - 2455000.12) / 1.23457))
    np.testing.assert_allclose(r.o_c, times - (2455000.12 + 1.23457 * r.cycle), atol=1e-9)
    # The same fit by numpy: weighted least squares and its covariance.
    A = np.column_stack([np.ones_like(cycles), cycles])
    W = 1 / sigma ** 2
    cov = np.linalg.inv(A.T @ (A * W[:, None]))
    coef = cov @ (A.T @ (W * (times - times[0])))
    chi2 = np.sum(W * (times - times[0] - A @ coef) ** 2)
    cov *= max(1.0, chi2 / (cycles.size - 2))
    e = r.ephemeris
    assert e.t0 == pytest.approx(times[0] + coef[0], abs=1e-9)
    assert e.period == pytest.approx(coef[1], abs=1e-12)
    assert e.sigma_t0 == pytest.approx(np.sqrt(cov[0, 0]), rel=1e-6)
    assert e.sigma_period == pytest.approx(np.sqrt(cov[1, 1]), rel=1e-6)
    assert e.chi2 == pytest.approx(chi2, rel=1e-6) and e.n == 40 and not e.quadratic
    assert abs(e.period - 1.2345678) < 3 * e.sigma_period
    assert photkit.oc(times, 2455000.12, 1.23457).ephemeris is None


def transit_curve(seed=2):
    rng = np.random.default_rng(seed)
    t = np.sort(np.concatenate([d + rng.uniform(0, 1 / 3, 300) for d in range(40) if d % 4 != 3]))
    t += 2459100.0
    y = 1 + rng.normal(0, 0.002, t.size)
    y[np.abs(np.remainder(t - 2459100.9 + 1.35915, 2.7183) - 1.35915) < 0.055] -= 0.006
    return t, y


def test_bls_recovers_a_transit():
    t, y = transit_curve()
    r = photkit.bls(t, y, durations=[0.06, 0.08, 0.11, 0.15])
    cycles = (t[-1] - t[0]) / 2.7183
    assert abs(r.period - 2.7183) * cycles < 0.011
    assert r.duration == pytest.approx(0.11, rel=0.2)
    assert abs(r.depth - 0.006) < max(3 * r.sigma_depth, 0.0006)
    assert abs(np.remainder(r.epoch - 2459100.9 + 1.35915, 2.7183) - 1.35915) < 0.03
    assert r.sde > 6 and r.power.max() == r.sr
    assert r.periods.shape == r.power.shape
    # Given periods come back as they were, each with its power.
    periods = np.array([2.0, 2.7183, 1.3, 5.0])
    g = photkit.bls(t, y, periods, durations=[0.11])
    np.testing.assert_array_equal(g.periods, periods)
    assert np.argmax(g.power) == 1 and g.period == pytest.approx(2.7183, rel=1e-3)


def test_pdm_finds_an_eclipsing_binary_whose_spectrum_peaks_at_the_harmonic(binary):
    t, y = binary
    f, amp = photkit.amplitude_spectrum(np.sort(t), y[np.argsort(t)], fmax=6.0, oversample=10)
    assert f[np.argmax(amp)] == pytest.approx(2 / PERIOD, abs=0.02)
    r = photkit.pdm(t, y)
    assert abs(r.period - PERIOD) * (t.max() - t.min()) / PERIOD < 0.02 * PERIOD
    assert r.theta < 0.5 and r.thetas.shape == r.periods.shape
    assert photkit.pdm(t, y, bins=20, covers=3).period == pytest.approx(PERIOD, rel=1e-3)


@pytest.mark.parametrize("call, message", [
    (lambda: photkit.minima([1, 2, 3], [1, 2]), "differ in length"),
    (lambda: photkit.minima([1, 2, np.nan], [1, 2, 3]), "not finite"),
    (lambda: photkit.minima([1, 2, 3], [1, 2, 3], t0=1.0), "go together"),
    (lambda: photkit.minima([1, 2, 3], [1, 2, 3], method="fourier"), "kvw"),
    (lambda: photkit.minima([1, 2, 3], [1, 2, 3], secondary=True), "need t0"),
    (lambda: photkit.minima([1, 2, 3], [1, 2, 3], 1.0, -1.0), "period"),
    (lambda: photkit.oc([1.0], 0.0, 1.0, fit="linear"), "sigma"),
    (lambda: photkit.oc([1.0, 2.0], 0.0, 1.0, sigma=[1, 1], fit="cubic"), "linear"),
    (lambda: photkit.oc([1.0], 0.0, 1.0, sigma=[1.0], fit="linear"), "too few events"),
    (lambda: photkit.bls(np.arange(5.0), np.arange(5.0), [1.5]), "fewer than 10"),
    (lambda: photkit.bls(np.arange(50.0), np.arange(50.0), [1.0, -2.0]), "positive"),
    (lambda: photkit.pdm(np.arange(50.0), np.arange(50.0), bins=1), "2 bins"),
])
def test_bad_input_raises_value_error(call, message):
    with pytest.raises(ValueError, match=message):
        call()


def test_result_fields_say_what_they_hold():
    for cls in (photkit.Minima, photkit.OC, photkit.Ephemeris, photkit.BLS, photkit.PDM):
        fields = [k for k, v in vars(cls).items() if isinstance(v, property)]
        assert fields, cls
        for k in fields:
            assert getattr(cls, k).__doc__, f"{cls.__name__}.{k}"
