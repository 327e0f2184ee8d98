"""Starts Debian's Orca with its debug log as the transcript: level INFO,
written line by line as things happen, so that the check reads each
utterance when it is spoken and can time it.

    orca_launcher.py LOG PREFS_DIR

The check runs Orca on a private X server and a private session bus, with
its own settings folder, so it is the only screen reader of that session;
the machine-wide count of Orcas that the orca command checks (and that its
--replace option ends) does not apply to it and is left alone.
"""
import sys

sys.path.insert(1, "/usr/lib/python3/dist-packages")

from orca import debug  # noqa: E402

log, prefs = sys.argv[1], sys.argv[2]
debug.debugLevel = debug.LEVEL_INFO
debug.eventDebugLevel = debug.LEVEL_OFF
debug.debugFile = open(log, "w", buffering=1, encoding="utf-8")

from orca import orca  # noqa: E402

manager = orca.getSettingsManager()
manager.activate(prefs, {})
sys.path.insert(0, manager.getPrefsDir())
sys.exit(orca.main())
