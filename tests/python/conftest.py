"""What the module's tests share: the vlxreport they compare with, the
examples, and exchange files made at random."""

import os
import pathlib
import random
import subprocess

import pytest

VLXREPORT = os.environ["VLXREPORT"]
SOURCE = pathlib.Path(os.environ["ORVELLAN_SOURCE"])
EXAMPLES = sorted((SOURCE / "examples").glob("*.vlx"))
FIXTURES = SOURCE / "tests" / "cli" / "fixtures"


def vlxreport(*arguments):
    """vlxreport's stdout (bytes) and stderr lines; exit statuses 0 and 1 only."""
    run = subprocess.run([VLXREPORT, *map(str, arguments)], capture_output=True, timeout=60)
    assert run.returncode in (0, 1), run.stderr.decode()
    return run.stdout, run.stderr.decode().splitlines()


_ROWS = [("C", "1s", "C-C", "284.8"), ("O", "1s", "oxide", "532.9"), ("Si", "2p", "bulk", "99.3"),
         ("Si", "2p", "SiO2", "103.4"), ("N", "1s", "nitride", "397.6"), ("Fe", "2p3", "Fe3+", "710.9"),
         ("F", "1s", "", "688.2")]


def _number(rng, comma):
    # The forms a file's numbers come in: digits after the mark or none,
    # exponents, signs, values past a single's precision; now and then none.
    pick = rng.random()
    if pick < 0.08:
        return ""
    if pick < 0.16:
        text = f"{rng.uniform(-5, 5):.3e}"
    elif pick < 0.24:
        text = str(rng.randint(-50, 200000))
    elif pick < 0.30:
        text = repr(rng.uniform(0, 1e6))  # 17 digits: rounded into a single
    else:
        text = f"{rng.uniform(0, 1e6):.{rng.randint(0, 4)}f}"
    return text.replace(".", ",") if comma else text


def make_file(path, seed, comma):
    """An exchange file with random rows, labels and numbers in the given
    decimal mark, some fields empty, now and then an unknown keyword."""
    rng = random.Random(seed)
    rows = rng.sample(_ROWS, rng.randint(1, len(_ROWS)))
    experiments = rng.randint(1, 12)
    mark = lambda text: text.replace(".", ",") if comma else text
    lines = ["TANDOR;1.1", f"TITLE;made at random {seed}, Ü", "PARAMETERS", "EXCITATION;Al",
             "CROSS SECTIONS;Scofield", "IMFP;Exp;" + mark("0.75"), "ANGLE;Reilman", "TRANSMISSION;FAT",
             "CONTAMINATION;None", "LABELS;Name;Time;Tilt", "ELEMENTS"]
    for symbol, line, state, energy in rows:
        lines.append(f"{symbol};{line};{state};{mark(energy)};{mark('1.5')};{mark('2.0')};12;4;0")
    for section in ("INTENSITY", "ENERGY", "FWHM"):
        lines.append(section)
        for e in range(experiments):
            labels = [f"exp {e},\"q\"", str(e * 30), mark(f"{rng.uniform(0, 80):.1f}")]
            lines.append(";".join(labels + [_number(rng, comma) for _ in rows]))
        if rng.random() < 0.3:
            lines.append("Bogus;1")
    lines.append("END")
    path.write_bytes(("\r\n".join(lines) + "\r\n").encode("cp1252"))
    return path


@pytest.fixture(scope="session")
def generated(tmp_path_factory):
    """Per decimal mark, files made at random in it."""
    folder = tmp_path_factory.mktemp("generated")
    return {mark: [make_file(folder / f"random_{mark == ','}_{seed}.vlx", seed, mark == ",") for seed in range(12)]
            for mark in (".", ",")}
