"""The module is pure Python over the C API's library. Built with the library copied beside it
(scripts/build-wheel.sh), it is a platform wheel that carries the library, tagged for any Python
3 and no Python ABI, for the platform the library was built for."""

import os

from setuptools import setup

try:
    from wheel.bdist_wheel import bdist_wheel
except ImportError:  # no wheel to build: an install from the tree
    bdist_wheel = None

_CARRIED = ("libpresetconv.so.1", "presetconv.dll")
_HERE = os.path.dirname(os.path.abspath(__file__))
_CARRIES_LIBRARY = any(os.path.exists(os.path.join(_HERE, "presetconv", name))
                       for name in _CARRIED)

commands = {}
if bdist_wheel is not None and _CARRIES_LIBRARY:

    class PlatformWheel(bdist_wheel):
        def finalize_options(self):
            super().finalize_options()
            self.root_is_pure = False

        def get_tag(self):
            return ("py3", "none", super().get_tag()[2])

    commands["bdist_wheel"] = PlatformWheel

setup(cmdclass=commands)
