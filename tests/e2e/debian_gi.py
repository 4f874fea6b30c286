"""python3-gi for the drivers that read the program over AT-SPI. It is
Debian's, built for Debian's interpreter: where another python3 comes first on
the PATH, the script that imports this module starts again under that one.

    from debian_gi import gi"""

import os
import sys

try:
    import gi  # noqa: F401
except ImportError:
    if os.path.realpath(sys.executable) != os.path.realpath("/usr/bin/python3") and \
            os.access("/usr/bin/python3", os.X_OK):
        os.execv("/usr/bin/python3", ["/usr/bin/python3", *sys.argv])
    raise
