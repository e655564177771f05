"""The astronomical routines and the barvel series from Python."""
import re

import numpy as np
import pytest

import photkit

ASTRO_CASES = [
    # ra h, dec deg, equinox, jd (UT1), lat, lon east, alt m
    (17.7603, -28.936175, 2000.0, 2451545.25, -29.25, -70.73, 2400.0),
    (5.5, 22.0, 1950.0, 2440000.5, 52.4, 13.1, 100.0),
    (0.1, -89.5, 2000.0, 2460000.75, 0.0, 180.0, 0.0),
]


def numbers(line):
    return [float(x) for x in re.findall(r"[-+]?\d+\.\d+", line)]


@pytest.mark.parametrize("ra,dec,eq,jd,lat,lon,alt", ASTRO_CASES)
def test_same_numbers_as_astdemo(run_program, ra, dec, eq, jd, lat, lon, alt):
    out = run_program("examples/astro/astdemo", ra, dec, eq, jd, lat, lon, alt)
    lines = {ln.split()[0]: numbers(ln) for ln in out.splitlines()}
    glon, glat = photkit.astgac(ra, dec, eq)
    assert [glon, glat] == pytest.approx(lines["galactic"], abs=1e-6)
    back = photkit.astgaq(glon, glat, eq)
    assert list(back) == pytest.approx(lines["and"], abs=1e-6)
    assert photkit.astvsn(ra, dec, eq) == pytest.approx(lines["solar"][0], abs=1e-4)
    assert photkit.astmst(jd, lon) == pytest.approx(lines["sidereal"][0], abs=1e-6)
    assert photkit.astvre(ra, dec, jd, lat, lon, alt) == pytest.approx(
        lines["Earth"][0], abs=1e-4)


def test_galactic_centre_and_pole():
    # J2000 positions of the galactic centre and north pole (Reid & Brunthaler
    # 2004; Liu, Zhu & Zhang 2011: 12h51m26.28s +27d07m42.0s).
    ra = np.array([17 + 45 / 60 + 37.224 / 3600, 12 + 51 / 60 + 26.28 / 3600])
    dec = np.array([-(28 + 56 / 60 + 10.23 / 3600), 27 + 7 / 60 + 42.0 / 3600])
    glon, glat = photkit.astgac(ra, dec, 2000.0)
    assert glat[1] == pytest.approx(90.0, abs=1e-3)
    assert (glon[0] + 180.0) % 360.0 - 180.0 == pytest.approx(0.0, abs=2e-3)
    assert glat[0] == pytest.approx(0.0, abs=2e-3)


def test_velocity_projection_is_the_cosine_of_the_separation():
    rng = np.random.default_rng(1)
    ra1, ra2 = rng.uniform(0, 24, (2, 50))
    dec1, dec2 = rng.uniform(-90, 90, (2, 50))

    def unit(ra, dec):
        a, d = np.radians(ra * 15.0), np.radians(dec)
        return np.stack([np.cos(d) * np.cos(a), np.cos(d) * np.sin(a), np.sin(d)])

    cosang = np.sum(unit(ra1, dec1) * unit(ra2, dec2), axis=0)
    got = photkit.astvr(ra1, dec1, 20.0, ra2, dec2)
    # The routine's angle constants are single precision: 1 mm/s.
    np.testing.assert_allclose(got, 20.0 * cosang, atol=1e-6)


def test_broadcasting_keeps_the_shape():
    ra = np.linspace(0, 23, 6).reshape(2, 3)
    glon, glat = photkit.astgac(ra, 10.0)
    assert glon.shape == glat.shape == (2, 3)
    for idx in np.ndindex(ra.shape):
        assert (glon[idx], glat[idx]) == photkit.astgac(ra[idx], 10.0)
    assert isinstance(photkit.astmst(2451545.0, 0.0), float)
    vh, vb, eps = photkit.barvel1(np.full((4, 2), 2451545.0), 2000.0)
    assert vh.shape == vb.shape == (4, 2, 3) and eps.shape == (4, 2)


def test_air_to_vacuum_in_place_writes_the_callers_array():
    air = np.linspace(3000.0, 10000.0, 8)
    fresh = photkit.astlvc(air)
    out = air.copy()
    back = photkit.astlvc(out, out=out)
    assert back is out
    np.testing.assert_array_equal(out, fresh)
    # Vacuum wavelengths are longer by 2.7-2.9 parts in 10^4 in the visible.
    assert np.all((fresh / air - 1 > 2.7e-4) & (fresh / air - 1 < 2.95e-4))


@pytest.mark.parametrize("call", [
    lambda: photkit.astgac([1.0, 2.0], [1.0, 2.0, 3.0]),
    lambda: photkit.astgac("north", 10.0),
    lambda: photkit.astvsn(None, 10.0),
    lambda: photkit.barvel1([2451545.0, 2451546.0], [2000.0, 2000.0, 1950.0]),
    lambda: photkit.astlvc([5000.0, 6000.0], out=np.zeros(3)),
    lambda: photkit.astlvc([5000.0, 6000.0], out=np.zeros(2, dtype=np.float32)),
    lambda: photkit.astlvc(np.zeros(4), out=np.zeros(8)[::2]),
])
def test_bad_input_raises_value_error(call):
    with pytest.raises(ValueError):
        call()


def test_barvel_series_against_the_ephemeris():
    time = pytest.importorskip("astropy.time")
    coords = pytest.importorskip("astropy.coordinates")
    units = pytest.importorskip("astropy.units")
    jd = np.linspace(2440000.5, 2470000.5, 7)
    t = time.Time(jd, format="jd", scale="tdb")
    with coords.solar_system_ephemeris.set("builtin"):
        pos, vel = coords.get_body_barycentric_posvel("earth", t)
        sun, sunvel = coords.get_body_barycentric_posvel("sun", t)
    au, aus = units.AU, units.AU / units.s
    vb_ref = vel.xyz.to_value(aus).T
    vh_ref = (vel - sunvel).xyz.to_value(aus).T
    pb_ref = pos.xyz.to_value(au).T
    ph_ref = (pos - sun).xyz.to_value(au).T

    # Mean equator and equinox of J2000, which the ICRS axes match to 0.1".
    vh, vb, eps = photkit.barvel1(jd, 2000.0)
    ph, pb = photkit.barcor(jd, 2000.0)
    np.testing.assert_allclose(vb, vb_ref, atol=2e-10)   # 3 cm/s of 30 km/s
    np.testing.assert_allclose(vh, vh_ref, atol=2e-10)
    # The position series are the shorter ones: 1e-4 AU, far below the
    # 0.005 AU between the Sun and the barycentre.
    np.testing.assert_allclose(pb, pb_ref, atol=1e-4)
    np.testing.assert_allclose(ph, ph_ref, atol=1e-4)
    # Mean obliquity of date, IAU 1976 (Lieske et al. 1977); the series'
    # own older polynomial agrees to 0.1" over these 80 years.
    tc = (jd - 2451545.0) / 36525.0
    eps_ref = np.radians(23.439291111 - (46.815 * tc + 0.00059 * tc**2
                                         - 0.001813 * tc**3) / 3600.0)
    np.testing.assert_allclose(eps, eps_ref, rtol=0, atol=5e-7)


def test_precession_against_fk5():
    coords = pytest.importorskip("astropy.coordinates")
    time = pytest.importorskip("astropy.time")
    units = pytest.importorskip("astropy.units")
    ra = np.radians([10.0, 100.0, 250.0])
    dec = np.radians([-60.0, 5.0, 80.0])
    c = coords.SkyCoord(ra * units.rad, dec * units.rad,
                        frame=coords.FK5(equinox=time.Time("J1950")))
    ref = c.transform_to(coords.FK5(equinox=time.Time("J2000")))
    # The classical mean-place formulas and Newcomb's angles agree with the
    # IAU 1976 precession to a fraction of an arcsecond over 50 years (1"
    # allowed; a reversed direction would be off by 2500").
    arcsec = np.radians(1 / 3600)
    ra2, dec2 = photkit.preces(ra, dec, 1950.0, 2000.0)
    np.testing.assert_allclose(ra2 * np.cos(dec), ref.ra.rad * np.cos(dec), atol=arcsec)
    np.testing.assert_allclose(dec2, ref.dec.rad, atol=arcsec)
    m = photkit.gpre(1950.0, 2000.0)
    v = np.stack([np.cos(dec) * np.cos(ra), np.cos(dec) * np.sin(ra), np.sin(dec)])
    np.testing.assert_allclose((m @ v).T, ref.cartesian.xyz.value.T, atol=arcsec)
    np.testing.assert_allclose(m @ m.T, np.eye(3), atol=1e-12)
