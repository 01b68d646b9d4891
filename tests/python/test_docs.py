"""The examples of docs/python.md run as a reader runs them: from the top of
a checkout, block after block in one namespace; and its table of
vlxreport's options against vlxreport's help."""

import errno
import math
import re
import subprocess

import pandas.testing
import pytest

import orvellan
from conftest import SOURCE, VLXREPORT

PAGE = SOURCE / "docs" / "python.md"
# A block the tests run is marked by the comment line before its fence.
MARKED = re.compile(r"^<!-- test(?:: (\w+))? -->\n```python\n(.*?)^```", re.M | re.S)
FLAG = re.compile(r"(?<![\w-])--?[a-z][a-z-]*")


def blocks(*kinds):
    """The marked blocks of the given kinds ("" for the plain ones), in page order."""
    return [code for kind, code in MARKED.findall(PAGE.read_text(encoding="utf-8")) if kind in kinds]


def run(codes, folder, monkeypatch):
    # The page's paths are the checkout's; a folder of links to them keeps
    # what the blocks write out of the source tree.
    for name in ("examples", "README.md"):
        (folder / name).symlink_to(SOURCE / name)
    monkeypatch.chdir(folder)
    namespace = {}
    for code in codes:
        exec(compile(code, str(PAGE), "exec"), namespace)
    return namespace


def test_page_marks_its_examples():
    assert (len(blocks("")), len(blocks("matplotlib")), len(blocks("dask"))) == (5, 1, 1)


def test_notebook_gives_what_the_page_says(tmp_path, monkeypatch, capsys):
    done = run(blocks(""), tmp_path, monkeypatch)
    printed = capsys.readouterr().out.splitlines()
    assert printed[0] == ("<orvellan.File 'examples/sio2_on_si_depth_profile.vlx': 4 elements, 11 experiments, "
                          "0 format errors>")
    assert printed[1] == "True"
    assert "'λ ∝ E^0.75', 'T ∝ E^−1 (FAT, assumed)'" in printed[2]

    by_element = done["by_element"]
    assert list(by_element.columns) == ["C", "O", "Si"]
    assert list(by_element.index) == [0, 30, 60, 120, 240, 360, 480, 540, 600, 720, 900]
    assert by_element.loc[0].tolist() == pytest.approx([24.00, 50.30, 25.70], abs=0.005)
    assert math.isnan(by_element.loc[60, "C"]) and by_element.loc[60, "Si"] == pytest.approx(33.80, abs=0.005)
    assert math.isnan(by_element.loc[900, "O"]) and by_element.loc[900, "Si"] == pytest.approx(100.0, abs=0.005)
    assert done["o_si"].loc[0].tolist() == pytest.approx([1.96, 1.96, 2.36], abs=0.005)

    assert [r.kind for r in done["refused"].refusals] == ["angle_needed"]
    assert done["spot"].calculable and "SiO" in done["spot"].table["formula"].iloc[0]
    thickness = done["thickness"].table
    assert thickness["outcome"].tolist() == ["ok"] * 4 + ["left out"]
    assert thickness["mean_thickness"].iloc[0] == pytest.approx(1.232, abs=0.0005)

    assert printed[-4:-1] == ["illegal_header README.md", "2 examples/missing.vlx", "6"]
    assert [(f.path, f.kind, f.errno) for f in done["archive"].failures] == [
        ("README.md", "illegal_header", None), ("examples/missing.vlx", "unreadable", errno.ENOENT)]


def test_notebook_plot_draws_every_row_with_its_range(tmp_path, monkeypatch):
    matplotlib = pytest.importorskip("matplotlib")
    matplotlib.use("Agg")
    done = run(blocks("", "matplotlib"), tmp_path, monkeypatch)
    assert (tmp_path / "depth_profile.png").read_bytes()[:8] == b"\x89PNG\r\n\x1a\n"
    ax = done["ax"]
    lines = ax.get_lines()
    assert [line.get_label() for line in lines] == ["C 1s (adventit.)", "O 1s (SiO2)", "Si 2p (SiO2)", "Si 2p (Si0)"]
    assert list(lines[0].get_xdata()) == [0, 30]  # C is left out once sputtered
    assert list(lines[3].get_xdata()) == [0, 30, 60, 120, 240, 360, 480, 540, 600, 720, 900]
    assert len(ax.collections) == 4  # a shaded range a row
    matplotlib.pyplot.close(done["fig"])


def test_dask_example_counts_tidys_rows(tmp_path, monkeypatch):
    pytest.importorskip("distributed")
    done = run(blocks("dask"), tmp_path, monkeypatch)
    expected = orvellan.tidy(done["paths"]).groupby("file")["intensity"].count()
    assert len(expected) == 6
    pandas.testing.assert_series_equal(done["rows_per_file"].sort_index(), expected)


def test_options_table_names_every_option_of_the_help():
    help_text = subprocess.run([VLXREPORT, "--help"], capture_output=True, text=True, check=True).stdout
    page = PAGE.read_text(encoding="utf-8")
    table = page.split("## vlxreport's options in Python", 1)[1].split("\n## ", 1)[0]
    rows = {}
    for line in table.splitlines():
        cells = line.split(" | ")
        if line.startswith("| `") and len(cells) == 2:
            for flag in FLAG.findall(cells[0]):
                rows[flag] = cells[1]
    assert set(rows) == set(FLAG.findall(help_text))
    for keyword, flag in {**orvellan.COMPOSITION_OPTIONS, **orvellan.THICKNESS_OPTIONS}.items():
        assert rows[flag].startswith(f"`{keyword}="), flag
