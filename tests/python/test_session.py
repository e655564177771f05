"""photkit.Session: the session file from Python, applied to arrays, and its
prewhitening against freqfit --session on the same files."""
import json
import os

import numpy as np
import pytest

import photkit


@pytest.fixture
def night(tmp_path):
    """A data file of a target, two comparisons and the sky, and its arrays
    as the file holds them."""
    rng = np.random.default_rng(26)
    x = np.arange(500) * 0.00713 + (np.arange(500) // 150) * 0.6
    glass = 1.0 + 0.05 * np.sin(2 * np.pi * 0.4 * x)
    star = (1.0 + 0.02 * np.sin(2 * np.pi * (9.3 * x + 0.2))
            + 0.01 * np.sin(2 * np.pi * (14.1 * x + 0.7)))
    cols = [2459000.3 + x, 1500 * star * glass + rng.normal(0, 2, x.size),
            1000 * glass + rng.normal(0, 2, x.size), 700 * glass + rng.normal(0, 2, x.size),
            40 + rng.normal(0, 1, x.size)]
    path = tmp_path / "night.dat"
    with open(path, "w") as f:
        f.write("time target comp1 comp2 sky\n")
        for row in zip(*cols):
            f.write("%.6f %.4f %.4f %.4f %.4f\n" % row)
    data = np.loadtxt(path, skiprows=1)
    return path, data[:, 0], data[:, 1:].T.copy()


def test_every_field_round_trips_through_a_file(tmp_path):
    s = photkit.Session()
    s.data = "night.dat"
    s.deletions = {0: [2459000.123456, 0.1 + 0.2], 3: np.array([5e-324, -7.5])}
    s.sky = "added"
    s.sky_curve = 3
    s.sky_in_counts = True
    s.divisions = [(0, [1, 2]), (2, [1], 1234.5)]
    s.curve = 0
    table = np.zeros(2, dtype=photkit.Session().table.dtype)
    table["f"] = [9.3, 14.1]
    table["amp"] = [30.5, 15.25]
    table["snr"] = [33.75, 22.5]
    s.table = table
    s.fmin, s.fmax, s.oversample = 2.0, 30.0, 10.0
    s.snr, s.max_n, s.box = 4.5, 7, 2.5
    s.fold = (0, 9.3)
    s.spectra = {"follow": True, "curves": {"0": "residuals"}}
    s.view = {"mode": "reduced", "select": 0, "xmag": 4.0, "curves": [{"shown": False}]}
    s.interval = 600
    s.extra = {"minima": [{"time": 2459000.5}]}
    path = str(tmp_path / "night.dat.session.json")
    assert photkit.Session.path_for(str(tmp_path / "night.dat")) == path
    s.write(path)
    b = photkit.Session.read(path)
    assert b.version == 1 and b.data == "night.dat"
    assert b.deletions.keys() == {0, 3}
    for k in (0, 3):
        assert b.deletions[k].tobytes() == np.asarray(s.deletions[k]).tobytes()
    assert (b.sky, b.sky_curve, b.sky_in_counts) == ("added", 3, True)
    assert b.divisions == [(0, [1, 2], 0.0), (2, [1], 1234.5)]
    assert b.curve == 0 and b.table.tobytes() == table.tobytes()
    assert (b.fmin, b.fmax, b.oversample, b.snr, b.max_n, b.box) == (2, 30, 10, 4.5, 7, 2.5)
    assert b.fold == (0, 9.3, 20) and b.interval == 600
    assert b.spectra == {"follow": True, "curves": {"0": "residuals"}}
    assert b.view["mode"] == "reduced" and b.view["curves"][0]["shown"] is False
    assert b.extra == {"minima": [{"time": 2459000.5}]}
    assert json.loads(open(path).read())["minima"] == [{"time": 2459000.5}]


@pytest.mark.parametrize("text, says", [
    ('{"version": 2}', "newer program (version 2)"),
    ('{"version": 1, "view": {"mode": 3}}', "view.mode: expected a string"),
    ("{not json", "not JSON"),
])
def test_a_faulty_or_future_file_is_refused_and_left_as_it_is(tmp_path, text, says):
    path = tmp_path / "s.session.json"
    path.write_text(text)
    with pytest.raises(ValueError, match=r"session file .*" + ".*".join(
            map(lambda w: w.replace("(", r"\(").replace(")", r"\)"), says.split()))):
        photkit.Session.read(str(path))
    assert path.read_text() == text
    with pytest.raises(FileNotFoundError):
        photkit.Session.read(str(tmp_path / "none.session.json"))


def test_assignments_are_checked_as_the_file_is():
    s = photkit.Session()
    for name, value in [("divisions", [(1, [1])]), ("sky", "on"), ("interval", 10 ** 6),
                        ("deletions", {-1: [1.0]}), ("fold", (0, np.inf)), ("view", {"xmag": -1}),
                        ("divisions", [(0, [1], -1.0)]), ("spectra", {"curves": {"0": "x"}})]:
        with pytest.raises(ValueError):
            setattr(s, name, value)
    assert s.divisions == [] and s.sky == "as read" and s.view is None


def test_a_failed_write_raises_and_leaves_the_old_file(tmp_path):
    path = str(tmp_path / "s.session.json")
    s = photkit.Session()
    s.write(path)
    before = open(path).read()
    os.symlink("/dev/full", str(tmp_path / "full.session.json"))
    with pytest.raises(OSError, match="not a regular file"):
        s.write(str(tmp_path / "full.session.json"))
    photkit.Session.fresh_start(path)
    assert open(path + ".bak").read() == before and not os.path.exists(path)


def test_apply_is_the_viewers_reduction_and_deletion_by_time(night):
    _, t, counts = night
    s = photkit.Session()
    s.divisions = [(0, [1, 2])]
    s.sky = "added"
    s.sky_curve = 3
    s.deletions = {0: t[[0, 7, 7]], 2: [t[3], 1.5]}
    values, deleted, notes = s.apply(t, counts)
    # by hand, in the viewer's order: quotient, then the mean comparison
    total = 0.0
    for i in range(t.size):
        total += counts[1, i]
        total += counts[2, i]
    target = counts[0] / (counts[1] + counts[2]) * (total / t.size / 2)
    expect = counts + counts[3]
    expect[0] = target + counts[3]
    expect[3] = counts[3]
    assert values.tobytes() == expect.tobytes()
    marks = np.zeros_like(counts, dtype=bool)
    marks[0, [0, 7]] = True
    marks[2, 3] = True
    np.testing.assert_array_equal(deleted, marks)
    assert len(notes) == 2 and "1 deleted time(s) no longer in the data" in notes[0]


def test_prewhiten_gives_freqfits_table(night, run_program, tmp_path):
    path, t, counts = night
    s = photkit.Session()
    s.divisions = [(0, [1, 2])]
    s.deletions = {0: t[[0, 41, 42, 300]]}
    s.max_n = 1
    first = s.prewhiten(t, counts)
    assert isinstance(first, photkit.Prewhitening)
    assert len(first) == 1 and first.used == t.size - 4 and first.notes == []
    # the viewer's next step from the frequency kept in the session
    s.curve = 0
    s.table = first.to_table()
    s.max_n = 2
    s.write(str(tmp_path / "s.session.json"))
    res = s.prewhiten(t, counts)
    out = run_program("freq/freqfit", "--session", tmp_path / "s.session.json", path)
    rows = np.loadtxt(out.splitlines(), ndmin=2, usecols=range(9))
    assert rows.shape == (2, 9) and len(res) == 2
    np.testing.assert_allclose(rows[:, 1], res.f, rtol=1e-14)
    np.testing.assert_allclose(rows[:, 3], res.amp, rtol=1e-9)
    np.testing.assert_allclose(rows[:, 5], res.phase, rtol=1e-9)
    np.testing.assert_allclose(rows[:, 7], res.snr, rtol=1e-3)
    np.testing.assert_allclose(rows[:, 8], res.fap, rtol=5e-3)   # printed to 3 digits
    assert abs(res.f[0] - 9.3) < 0.01 and abs(res.f[1] - 14.1) < 0.01
    assert list(res.combination) == ["", ""] and "maximum of 2" in res.stop


def test_prewhiten_stops_on_the_false_alarm_probability_as_prewhiten_does(night):
    _, t, counts = night
    s = photkit.Session()
    s.divisions = [(0, [1, 2])]
    values, deleted, _ = s.apply(t, counts)
    for fap in (1e-3, 1e-300):
        got = s.prewhiten(t, counts, fap=fap, snr=0.0)
        plain = photkit.prewhiten(t, values[0], fap=fap, snr=0.0)
        assert len(got) == len(plain) and got.stop == plain.stop
        np.testing.assert_array_equal(got.f, plain.f)
