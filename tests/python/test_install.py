"""cmake --install puts the package where the interpreter looks for it."""
import os
import subprocess
import sys
import sysconfig


def test_installed_package_imports_from_the_prefix_site_folder(build_dir, tmp_path):
    prefix = tmp_path / "usr" / "local"
    subprocess.run(["cmake", "--install", build_dir, "--prefix", str(prefix)],
                   check=True, capture_output=True)
    inits = list(prefix.glob("lib/**/photkit/__init__.py"))
    assert len(inits) == 1
    site_dir = inits[0].parent.parent
    # Under the real prefix /usr/local this folder is on the search path of
    # the interpreter the module was built for (a site folder of that prefix).
    as_installed = "/usr/local/" + str(site_dir.relative_to(prefix))
    if sysconfig.get_config_var("prefix") == "/usr":
        assert as_installed in sys.path
    env = dict(os.environ, PYTHONPATH=str(site_dir))
    out = subprocess.run(
        [sys.executable, "-c",
         "import photkit; print(photkit.__file__); print(photkit.astmst(2451545.0, 0.0))"],
        cwd=tmp_path, env=env, check=True, capture_output=True, text=True).stdout.split()
    assert out[0].startswith(str(site_dir))
    # GMST at J2000.0 (0h UT1 of 2000 January 1.5): 18h 41m 50.548s.
    assert abs(float(out[1]) - (18 + 41 / 60 + 50.548 / 3600)) < 1e-6
