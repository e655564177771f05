"""Shared fixtures: where the build tree's programs are.

ctest runs these tests with PYTHONPATH at the build tree's python/ folder and
PHOTKIT_BUILD at the build tree; run by hand, set both the same way.
"""
import os
import subprocess

import pytest


@pytest.fixture(scope="session")
def build_dir():
    path = os.environ.get("PHOTKIT_BUILD")
    if not path:
        pytest.skip("PHOTKIT_BUILD (the build tree) not set")
    return path


@pytest.fixture(scope="session")
def run_program(build_dir):
    """Runs a program of the build tree; returns its standard output."""
    def run(relpath, *args, stdin=None):
        exe = os.path.join(build_dir, relpath)
        done = subprocess.run([exe, *map(str, args)], input=stdin,
                              capture_output=True, text=True, check=True)
        return done.stdout
    return run
