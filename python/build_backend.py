"""Build backend for `pip install .`: setuptools' own, taken from the
interpreter's installed packages.

pip builds in an isolated environment that hides those packages and would
fetch setuptools and wheel from the network; listing no build requirements
and reaching the installed ones here lets the install work offline with
the system's packages (Debian: python3-setuptools, python3-wheel).
"""
import site
import sys

try:
    import setuptools  # noqa: F401
except ImportError:
    for path in site.getsitepackages():
        if path not in sys.path:
            sys.path.append(path)

from setuptools.build_meta import *  # noqa: E402,F401,F403


def get_requires_for_build_wheel(config_settings=None):
    return []


def get_requires_for_build_sdist(config_settings=None):
    return []


def get_requires_for_build_editable(config_settings=None):
    return []
