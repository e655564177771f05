"""bjd_tdb: the barytime target mode's core over numpy arrays."""
import warnings

import numpy as np
import pytest

import photkit

DAY = 86400.0

# Target, options for the program, keywords for Python.
CASES = [
    ((280.0, 30.0), [], {}),
    ((83.633, 22.0145), ["--site", "-70.7", "-29.25", "2400", "--scale", "tt"],
     dict(site=(-70.7, -29.25, 2400.0), scale="tt")),
    ((269.452, 4.6933), ["--pm", "-801.551", "10362.394", "--epoch", "2016.0",
                         "--scale", "tdb"],
     dict(pm=(-801.551, 10362.394), epoch=2016.0, scale="tdb")),
]


def split(text):
    """A decimal number as (integer part, fraction), each exactly as written."""
    whole, frac = text.split(".")
    return float(whole), float("0." + frac)


@pytest.mark.parametrize("target,args,kw", CASES)
def test_same_numbers_as_the_barytime_program(run_program, target, args, kw):
    jd1 = np.array([2455197.0, 2458849.0, 2460310.0, 2460310.0])
    jd2 = np.array([0.5, 0.123456789, 0.0, 0.999999])
    lines = "".join(f"{a:.0f}" + f"{b:.9f}"[1:] + " 1\n" for a, b in zip(jd1, jd2))
    out = run_program("barytime/barytime", "--ra", target[0], "--dec", target[1],
                      *args, stdin=lines)
    ref = [split(line.split()[0]) for line in out.splitlines()]
    b1, b2 = photkit.bjd_tdb((jd1, jd2), *target, **kw)
    # The program prints 12 decimals: the same to its last digit.
    for k, (r1, r2) in enumerate(ref):
        assert abs((b1[k] - r1) + (b2[k] - r2)) <= 6e-13


def test_two_parts_keep_what_one_double_loses():
    jd1 = np.full(3, 2459000.0)
    jd2 = 0.25 + np.array([0.0, 1e-9, 2e-9])        # 86 us apart
    b1, b2 = photkit.bjd_tdb((jd1, jd2), 10.0, 20.0, scale="tdb")
    assert np.all(b1 == 2459000.0) and np.all((b2 >= 0) & (b2 < 1))
    # The delay changes by 1e-4 of the step at most (30 km/s over c).
    np.testing.assert_allclose(np.diff(b2), 1e-9, rtol=2e-4, atol=0)
    # Handed over as one double each, the steps are whole multiples of
    # 2^-31 day instead.
    one = photkit.bjd_tdb(jd1 + jd2, 10.0, 20.0, scale="tdb")
    steps = np.diff(one[0] - 2459000.0 + one[1])
    assert np.all(np.abs(steps / 2.0**-31 - np.round(steps / 2.0**-31)) < 1e-3)


def test_against_astropy_and_erfa():
    pytest.importorskip("astropy")
    erfa = pytest.importorskip("erfa")
    from astropy import units as u
    from astropy.coordinates import EarthLocation, SkyCoord
    from astropy.time import Time
    from astropy.utils import iers
    iers.conf.auto_download = False

    jd = 2459000.5 + np.linspace(0.0, 365.0, 50)
    ra, dec = 150.0, -20.0
    geo = EarthLocation.from_geocentric(0.0, 0.0, 0.0, unit=u.m)
    t = Time(jd, format="jd", scale="tt", location=geo)
    ref = t.tdb + t.light_travel_time(SkyCoord(ra * u.deg, dec * u.deg))
    b1, b2 = photkit.bjd_tdb(jd, ra, dec, scale="tt")
    # Both on ERFA's Earth ephemeris and TDB - TT: a few ns apart.
    assert np.max(np.abs((b1 - ref.jd1) + (b2 - ref.jd2))) * DAY < 50e-9

    # The site's share: its WGS84 place turned into the GCRS (UT1 = UTC, no
    # polar motion) and projected on the direction, per time.
    lon, lat, height = -70.7, -29.25, 2400.0
    s1, s2 = photkit.bjd_tdb(jd, ra, dec, site=(lon, lat, height), scale="tdb")
    g1, g2 = photkit.bjd_tdb(jd, ra, dec, scale="tdb")
    share = ((s1 - g1) + (s2 - g2)) * DAY
    tdb = Time(jd, format="jd", scale="tdb")
    itrs = erfa.gd2gc(1, np.radians(lon), np.radians(lat), height)
    a, d = np.radians(ra), np.radians(dec)
    n = np.array([np.cos(d) * np.cos(a), np.cos(d) * np.sin(a), np.sin(d)])
    expect = [(erfa.c2t06a(tt1, tt2, u1, u2, 0.0, 0.0).T @ itrs) @ n / 299792458.0
              for tt1, tt2, u1, u2 in zip(tdb.tt.jd1, tdb.tt.jd2,
                                          tdb.utc.jd1, tdb.utc.jd2)]
    np.testing.assert_allclose(share, expect, rtol=0, atol=10e-9)


def test_out_of_table_times_warn_or_report():
    jd = np.array([2400000.5, 2460000.5])
    with pytest.warns(RuntimeWarning, match="leap-second"):
        photkit.bjd_tdb(jd, 10.0, 20.0)
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        b1, b2, status = photkit.bjd_tdb(jd, 10.0, 20.0, status=True)
    assert status[0] & 1 and status[0] & 2 and status[1] == 0


def test_threads_give_the_same_numbers():
    jd = 2460000.5 + np.linspace(0.0, 40.0, 100_001)
    one = photkit.bjd_tdb(jd, 10.0, 20.0, site=(10.0, 50.0, 300.0), threads=1)
    many = photkit.bjd_tdb(jd, 10.0, 20.0, site=(10.0, 50.0, 300.0), threads=5)
    np.testing.assert_array_equal(one[0], many[0])
    np.testing.assert_array_equal(one[1], many[1])


@pytest.mark.parametrize("args,kw", [
    ((2460000.5, 10.0, 95.0), {}),
    ((2460000.5, 400.0, 0.0), {}),
    ((2460000.5, 10.0, 0.0), dict(scale="ut1")),
    ((2460000.5, 10.0, 0.0), dict(pm=(1.0, 2.0, 3.0))),
    ((2460000.5, 10.0, 0.0), dict(pm=(1e12, 0.0))),
    ((2460000.5, 10.0, 0.0), dict(site=(10.0, 50.0))),
    ((2460000.5, 10.0, 0.0), dict(site=(10.0, 95.0, 0.0))),
    (([2460000.5, np.nan], 10.0, 0.0), {}),
    (((np.zeros(2), np.zeros(3)), 10.0, 0.0), {}),
    (((1.0, 2.0, 3.0), 10.0, 0.0), {}),
    (("tomorrow", 10.0, 0.0), {}),
])
def test_bad_input_raises_value_error(args, kw):
    with pytest.raises(ValueError):
        photkit.bjd_tdb(*args, **kw)


def test_other_threads_run_during_a_long_call():
    """The call releases the GIL: a Python thread keeps counting meanwhile.
    Were it held, the counter could move only at the interpreter's switch
    interval (5 ms), before and after the call."""
    import threading
    import time
    count = [0]
    stop = threading.Event()

    def counter():
        while not stop.is_set():
            count[0] += 1

    jd = 2460000.5 + np.linspace(0.0, 100.0, 500_000)
    worker = threading.Thread(target=counter)
    worker.start()
    try:
        c0, t0 = count[0], time.perf_counter()
        time.sleep(0.1)                       # the counter alone
        rate = (count[0] - c0) / (time.perf_counter() - t0)
        c0, t0 = count[0], time.perf_counter()
        photkit.bjd_tdb(jd, 10.0, 20.0, site=(10.0, 50.0, 300.0), threads=1)
        took, advanced = time.perf_counter() - t0, count[0] - c0
    finally:
        stop.set()
        worker.join()
    assert took > 0.1
    assert advanced > 0.25 * rate * took


def test_epoch_defaults_to_2000():
    """With a proper motion and no epoch, the place is that of 2000.0 (an
    epoch of 2016.0 moves Barnard's star by 166", some 0.3 s here)."""
    jd = 2460000.5 + np.linspace(0.0, 300.0, 7)
    star = (269.452, 4.6933)
    pm = (-801.551, 10362.394)
    default = photkit.bjd_tdb(jd, *star, pm=pm)
    given = photkit.bjd_tdb(jd, *star, pm=pm, epoch=2000.0)
    gaia = photkit.bjd_tdb(jd, *star, pm=pm, epoch=2016.0)
    np.testing.assert_array_equal(default[0], given[0])
    np.testing.assert_array_equal(default[1], given[1])
    assert np.max(np.abs((gaia[0] - given[0]) + (gaia[1] - given[1]))) * DAY > 0.01


# EOP 14 C04 days around the leap second that ended 2016, as published.
C04_DAYS = """\
2016  12  30  57752   0.082873   0.263556  -0.4069175   0.0008525
2016  12  31  57753   0.081284   0.263013  -0.4077492   0.0009173
2017   1   1  57754   0.080406   0.263110   0.5912977   0.0010160
2017   1   2  57755   0.080234   0.263612   0.5901980   0.0011845
"""


def test_shapiro_and_eop_as_the_barytime_program(run_program, tmp_path):
    table = tmp_path / "c04.txt"
    table.write_text(C04_DAYS)
    jd1 = np.array([2457752.0, 2457753.0, 2457754.0, 2457755.0])
    jd2 = np.array([0.6, 0.9, 0.75, 0.5])
    lines = "".join(f"{a:.0f}" + f"{b:.9f}"[1:] + " 1\n" for a, b in zip(jd1, jd2))
    site = (-17.8792, 28.7606, 2326.0)
    out = run_program("barytime/barytime", "--ra", 83.633, "--dec", 22.0145, "--site", *site,
                      "--eop", table, "--shapiro", stdin=lines)
    ref = [split(line.split()[0]) for line in out.splitlines()]
    b1, b2 = photkit.bjd_tdb((jd1, jd2), 83.633, 22.0145, site=site, eop=table, shapiro=True)
    for k, (r1, r2) in enumerate(ref):
        assert abs((b1[k] - r1) + (b2[k] - r2)) <= 6e-13


def test_eop_against_astropy_with_the_same_table():
    """astropy's site position for the table it is given (UT1 and the pole
    from it), projected on the target, plus its geocentric BJD_TDB and its
    topocentric TDB - TT: within 2 ns.  (astropy's light_travel_time with a
    location takes the site through its GCRS to ICRS transformation, which
    turns the geocentric vector by the aberration, 10-20", some 2 us here;
    the standard model adds the GCRS vector as it is.)  Without the table
    the site term is some 0.7 us off where UT1 - UTC is near 0.5 s."""
    pytest.importorskip("astropy")
    import os
    from astropy import units as u
    from astropy.coordinates import EarthLocation, SkyCoord
    from astropy.time import Time
    from astropy.utils import iers
    iers.conf.auto_download = False
    folder = os.path.dirname(iers.__file__)
    cases = [(iers.IERS_B_FILE, iers.IERS_B, 2457742.5, 0.5e-6),     # 2016 Dec: the leap second
             (iers.IERS_B_FILE, iers.IERS_B, 2456100.5, 0.5e-6),     # 2012 Jun: the leap second
             (os.path.join(folder, "tests", "data", "finals2000A-2016-04-30-test"),
              iers.IERS_A, 2457450.5, 0.0)]
    lon, lat, height = -17.8792, 28.7606, 2326.0
    site = EarthLocation.from_geodetic(lon * u.deg, lat * u.deg, height * u.m)
    geocentre = EarthLocation.from_geocentric(0.0, 0.0, 0.0, unit=u.m)
    ra, dec = 83.633, 22.0145
    star = SkyCoord(ra * u.deg, dec * u.deg)
    a, d = np.radians(ra), np.radians(dec)
    n = np.array([np.cos(d) * np.cos(a), np.cos(d) * np.sin(a), np.sin(d)])
    for path, reader, start, without in cases:
        if not os.path.exists(path):
            continue
        with warnings.catch_warnings():
            warnings.simplefilter("ignore")
            iers.earth_orientation_table.set(reader.open(path))
            jd = start + np.arange(0.0, 25.0, 0.37)
            tg = Time(jd, format="jd", scale="utc", location=geocentre)
            ts = Time(jd, format="jd", scale="utc", location=site)
            geo = tg.tdb + tg.light_travel_time(star)
            topo = ((ts.tdb.jd1 - tg.tdb.jd1) + (ts.tdb.jd2 - tg.tdb.jd2)) * DAY
            gcrs = site.get_gcrs_posvel(ts)[0].xyz.to_value(u.m).T
        expect = gcrs @ n / 299792458.0 + topo
        b1, b2 = photkit.bjd_tdb(jd, ra, dec, site=(lon, lat, height), eop=path)
        c1, c2 = photkit.bjd_tdb(jd, ra, dec, site=(lon, lat, height))
        got = ((b1 - geo.jd1) + (b2 - geo.jd2)) * DAY
        got_without = ((c1 - geo.jd1) + (c2 - geo.jd2)) * DAY
        np.testing.assert_allclose(got, expect, rtol=0, atol=2e-9, err_msg=path)
        assert np.max(np.abs(got_without - expect)) > without


def test_eop_errors(tmp_path):
    table = tmp_path / "c04.txt"
    table.write_text(C04_DAYS)
    broken = tmp_path / "broken.txt"
    broken.write_text(C04_DAYS.replace("57753", "57763"))
    site = (10.0, 50.0, 300.0)
    with pytest.raises(ValueError, match="needs a site"):
        photkit.bjd_tdb(2457753.5, 10.0, 20.0, eop=table)
    with pytest.raises(FileNotFoundError):
        photkit.bjd_tdb(2457753.5, 10.0, 20.0, site=site, eop=tmp_path / "none.txt")
    with pytest.raises(ValueError, match="line 2: MJD 57763 is not that of its date"):
        photkit.bjd_tdb(2457753.5, 10.0, 20.0, site=site, eop=broken)
    with pytest.raises(ValueError, match=r"outside the Earth orientation table .*\(MJD 57752 to 57755\)"):
        photkit.bjd_tdb([2457753.5, 2457760.5], 10.0, 20.0, site=site, eop=str(table))
