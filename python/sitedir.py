"""Prints, relative to the prefix given, the package directory that this
interpreter searches under that prefix (the nearest one, so that /usr gives
lib/python3/dist-packages and not local/...); lib/pythonX.Y/site-packages if
it searches none there."""
import os
import sys

prefix = os.path.abspath(sys.argv[1])
found = [os.path.relpath(p, prefix) for p in sys.path
         if p.endswith(("dist-packages", "site-packages"))
         and p.startswith(prefix + os.sep)]
if found:
    print(min(found, key=lambda p: p.count(os.sep)))
else:
    print("lib/python%d.%d/site-packages" % sys.version_info[:2])
