"""Builds the photkit Python module with the project's CMake build.

`pip install .` runs CMake on this source tree (only the module and the
libraries under it are built) and packs python/photkit with the module.
"""
import os
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext


class CMakeExtension(Extension):
    def __init__(self, name):
        super().__init__(name, sources=[])


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        src = os.path.dirname(os.path.abspath(__file__))
        build = os.path.abspath(os.path.join(self.build_temp, "cmake"))
        out = os.path.dirname(os.path.abspath(self.get_ext_fullpath(ext.name)))
        subprocess.check_call([
            "cmake", "-S", src, "-B", build,
            "-DCMAKE_BUILD_TYPE=Release",
            "-DPHOTKIT_TESTS=OFF", "-DPHOTKIT_BENCH=OFF",
            "-DPython3_EXECUTABLE=" + sys.executable,
            "-DPHOTKIT_PYTHON_OUTPUT_DIR=" + out,
        ])
        subprocess.check_call(["cmake", "--build", build, "--target", "_photkit",
                               "-j", str(min(os.cpu_count() or 1, 4))])


setup(
    packages=["photkit"],
    package_dir={"photkit": "python/photkit"},
    ext_modules=[CMakeExtension("photkit._photkit")],
    cmdclass={"build_ext": CMakeBuild},
)
