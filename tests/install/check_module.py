"""Imports orvellan from an installed dist-packages folder, never from the
build, and reads an example file with it.

    python3 -P -s check_module.py DIST_PACKAGES EXAMPLES_DIR
"""

import sys
from pathlib import Path

site = Path(sys.argv[1]).resolve()
examples = Path(sys.argv[2])

import orvellan  # noqa: E402
import orvellan._core  # noqa: E402

for module in (orvellan, orvellan._core):
    where = Path(module.__file__).resolve()
    if site not in where.parents:
        sys.exit(f"{module.__name__} was imported from {where}, not from {site}")

f = orvellan.read(examples / "si_wafer_native_oxide.vlx")
if f.errors:
    sys.exit(f"format errors in the example: {f.errors}")
intensity = f.intensity.loc[2, "O 1s (oxide)"]
if intensity != 28633.9:
    sys.exit(f"O 1s intensity of experiment 2: {intensity}, not 28633.9")
print(f"orvellan imported from {site}")
