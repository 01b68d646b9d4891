"""The module against vlxreport: the same tables, numbers to the bit, the
same error lines; and what it raises, lists and shows."""

import ast
import errno
import io
import json
import os
import pathlib
import subprocess
import sys

import numpy
import pandas
import pandas.testing
import pytest

import orvellan
from conftest import EXAMPLES, FIXTURES, SOURCE, VLXREPORT, vlxreport

TEXT_COLUMNS = ["file", "name", "time", "tilt", "temperature", "symbol", "line", "state"]
NUMBER_COLUMNS = ["binding_energy", "intensity", "energy", "fwhm"]


def cli_table(paths, mark):
    out, _ = vlxreport("--csv", f"--decimal-separator={mark}", *paths)
    return pandas.read_csv(io.BytesIO(out), float_precision="round_trip", keep_default_na=False,
                           dtype={c: str for c in TEXT_COLUMNS}, na_values={c: [""] for c in NUMBER_COLUMNS})


def assert_same_bits(given, expected):
    given, expected = numpy.asarray(given, dtype=float), numpy.asarray(expected, dtype=float)
    assert numpy.array_equal(numpy.isnan(given), numpy.isnan(expected))
    known = ~numpy.isnan(given)
    assert numpy.array_equal(given[known].view(numpy.int64), expected[known].view(numpy.int64))


def assert_tidy_equal(given, expected):
    assert list(given.columns) == list(expected.columns)
    assert len(given) == len(expected)
    for column in TEXT_COLUMNS:
        assert given[column].tolist() == expected[column].tolist(), column
    for column in ("experiment", "element"):
        assert given[column].dtype == numpy.int64
        assert given[column].tolist() == expected[column].tolist(), column
    for column in NUMBER_COLUMNS:
        assert given[column].dtype == numpy.float64
        assert_same_bits(given[column], expected[column])


@pytest.mark.parametrize("mark", [".", ","])
def test_tidy_table_is_vlxreports_csv_to_the_bit(generated, mark):
    paths = [str(p) for p in EXAMPLES + generated[mark]]
    for path in paths:
        assert_tidy_equal(orvellan.read(path, decimal_separator=mark).to_pandas(), cli_table([path], mark))
    # All at once on threads: the same rows, in the same order.
    assert_tidy_equal(orvellan.tidy(paths, threads=2, decimal_separator=mark), cli_table(paths, mark))


@pytest.mark.parametrize("mark", [".", ","])
def test_format_errors_are_vlxreports_error_lines(generated, mark):
    paths = [str(FIXTURES / "errors.vlx"), str(FIXTURES / "past_single.vlx")] + [str(p) for p in generated[mark]]
    seen_errors = 0
    for path in paths:
        _, lines = vlxreport("--csv", f"--decimal-separator={mark}", path)
        errors = orvellan.read(path, decimal_separator=mark).errors
        given = [f"{path}:{e.line}: {e.message}" if e.line is not None else f"{path}: {e.message}" for e in errors]
        assert given == lines
        seen_errors += len(errors)
    assert seen_errors > 0  # the files above do have errors to compare


def test_errors_are_typed_and_never_raise():
    errors = orvellan.read(FIXTURES / "errors.vlx").errors
    assert [(e.kind, e.line) for e in errors] == [("unknown_keyword", 4), ("unknown_keyword", 5),
                                                   ("no_experiment_section", None), ("end_not_found", None)]
    assert errors[0].message == "Unknown keyword: Foo"


COMPOSITIONS = [
    ({}, []),
    ({"angle": 54.7, "ratio": ["O/Si"], "formula": "Si", "exclude": "C"},
     ["--angle=54.7", "--ratio=O/Si", "--formula=Si", "--exclude=C"]),
    ({"angle": 90, "fat_exponent": -0.5, "work_function": 4.5, "angle_tolerance": 2, "reference_row": 2,
      "ratio": ["O+N/Si", "3/1"]},
     ["--angle=90", "--fat-exponent=-0.5", "--work-function=4.5", "--angle-tolerance=2", "--reference-row=2",
      "--ratio=O+N/Si", "--ratio=3/1"]),
    # Symbols split at commas, as the option splits them; a list of them too.
    ({"angle": 54.7, "exclude": "C,O"}, ["--angle=54.7", "--exclude=C,O"]),
    ({"angle": 54.7, "exclude": ["C", "N,O"]}, ["--angle=54.7", "--exclude=C", "--exclude=N,O"]),
]


@pytest.mark.parametrize("mark", [".", ","])
@pytest.mark.parametrize("keywords,flags", COMPOSITIONS)
def test_composition_table_is_vlxreports_csv(generated, mark, keywords, flags):
    for path in [str(p) for p in EXAMPLES + generated[mark][:4]]:
        out, _ = vlxreport("--csv", "--composition", f"--decimal-separator={mark}", *flags, path)
        expected = pandas.read_csv(io.BytesIO(out), float_precision="round_trip")
        given = orvellan.read(path, decimal_separator=mark).composition(**keywords)
        pandas.testing.assert_frame_equal(given.table, expected, check_exact=True)


def test_composition_refusals_are_typed():
    wafer = orvellan.read(SOURCE / "examples" / "si_wafer_native_oxide.vlx")
    refused = wafer.composition()
    assert not refused.calculable
    assert [r.kind for r in refused.refusals] == ["angle_needed"]
    assert refused.refusals[0].message.startswith("the Reilman angular correction needs")
    assert refused.table["outcome"].eq("not calculable").all()
    assert refused.table["reason"].eq(refused.refusals[0].message).all()
    assert wafer.composition(angle=54.7).calculable


THICKNESS = ({"overlayer": "Si 2p SiO2", "substrate": 1, "attenuation_length": 3, "bulk_ratio": 0.9,
              "tilt_is": "emission"},
             ["--overlayer=Si 2p SiO2", "--substrate=1", "--attenuation-length=3", "--bulk-ratio=0.9",
              "--tilt-is=emission"])


@pytest.mark.parametrize("grazing", [False, True])
def test_thickness_table_is_vlxreports_csv(grazing):
    keywords, flags = THICKNESS
    for path in [str(p) for p in EXAMPLES]:
        out, _ = vlxreport("--thickness", "--csv", "--decimal-separator=.", *flags,
                           *(["--include-grazing"] if grazing else []), path)
        expected = pandas.read_csv(io.BytesIO(out), float_precision="round_trip")
        given = orvellan.read(path).thickness(**keywords, include_grazing=grazing)
        pandas.testing.assert_frame_equal(given.table, expected, check_exact=True)
        assert given.calculable == (path.endswith("angle_resolved_sio2_on_si.vlx"))


def test_keywords_are_vlxreports_options():
    # Every option of the help's composition and thickness part has its keyword.
    help_text = subprocess.run([VLXREPORT, "--help"], capture_output=True, text=True).stdout
    flags = {word for line in help_text.splitlines() for word in line.split()
             if word.startswith("--") and word not in ("--help", "--decimal-separator", "--crlf", "--json",
                                                        "--csv", "--composition", "--thickness", "--version")}
    mapped = {**orvellan.COMPOSITION_OPTIONS, **orvellan.THICKNESS_OPTIONS}
    assert set(mapped.values()) == flags
    assert all(keyword == flag[2:].replace("-", "_") for keyword, flag in mapped.items())


@pytest.mark.parametrize("call,error,words", [
    (lambda f: f.composition(angle=181), ValueError, "angle: Value 181 not in range 0.000000 to 180.000000"),
    (lambda f: f.composition(angle=float("nan")), ValueError, "angle: Value nan not in range"),
    (lambda f: f.composition(fat_exponent=float("inf")), ValueError, "fat_exponent: Value inf not in range"),
    (lambda f: f.composition(ratio="O/"), ValueError, "ratio: O/: not a ratio: give it as O/Si, O+N/Si or 3/1"),
    (lambda f: f.composition(jabl="other"), ValueError, 'jabl: give "seah-dench"'),
    (lambda f: f.composition(reference_row=0), ValueError, "reference_row: give a row from 1"),
    (lambda f: f.composition(angel=54.7), TypeError, "composition() got an unknown option: angel"),
    (lambda f: f.thickness(tilt_is="sideways"), ValueError, 'tilt_is: give "emission" or "take-off"'),
    (lambda f: f.thickness(overlayer="Si"), ValueError, 'overlayer: not a row: give N, or "SYMBOL LINE STATE"'),
    (lambda f: f.thickness(attenuation_length=float("nan")), ValueError,
     "attenuation_length: Value nan not a finite number"),
    (lambda f: f.thickness(depth=1), TypeError, "thickness() got an unknown option: depth"),
])
def test_options_vlxreport_refuses_are_refused_in_its_words(call, error, words):
    with pytest.raises(error) as raised:
        call(orvellan.read(EXAMPLES[0]))
    assert str(raised.value).startswith(words)


@pytest.mark.parametrize("name,kind", [("bad_header.vlx", "illegal_header"), ("bad_version.vlx", "illegal_version")])
def test_refused_file_raises_its_kind(name, kind):
    with pytest.raises(orvellan.RefusedFile) as raised:
        orvellan.read(FIXTURES / name)
    assert raised.value.kind == kind
    assert raised.value.path == str(FIXTURES / name)


def test_unreadable_file_raises_oserror_with_errno(tmp_path):
    with pytest.raises(FileNotFoundError) as missing:
        orvellan.read(tmp_path / "none.vlx")
    assert missing.value.errno == errno.ENOENT and missing.value.filename == str(tmp_path / "none.vlx")
    with pytest.raises(OSError) as folder:
        orvellan.read(tmp_path)
    assert folder.value.errno == errno.EISDIR


def test_fifo_is_refused_without_blocking(tmp_path):
    # Run apart with a timeout: a read that opened the FIFO would wait for
    # a writer that never comes.
    fifo = tmp_path / "pipe.vlx"
    os.mkfifo(fifo)
    script = ("import orvellan, sys\n"
              "try:\n    orvellan.read(sys.argv[1])\nexcept OSError as e:\n    print(type(e).__name__, e.errno)\n")
    run = subprocess.run([sys.executable, "-c", script, str(fifo)], capture_output=True, text=True, timeout=30)
    assert run.stdout == "OSError None\n", run.stderr


def test_read_many_keeps_order_and_lists_failures(tmp_path):
    fifo = tmp_path / "pipe.vlx"
    os.mkfifo(fifo)
    folder = tmp_path / "folder"
    folder.mkdir()
    good = [str(p) for p in EXAMPLES]
    paths = [good[3], str(fifo), good[0], str(folder), str(tmp_path / "none.vlx"), str(FIXTURES / "bad_header.vlx"),
             good[5], good[1]]
    script = ("import orvellan, sys, json\n"
              "frame = orvellan.tidy(sys.argv[1:], threads=3)\n"
              "print(json.dumps([list(dict.fromkeys(frame['file'])), [list(f) for f in frame.attrs['failures']]]))\n")
    run = subprocess.run([sys.executable, "-c", script, *paths], capture_output=True, text=True, timeout=60)
    assert run.returncode == 0, run.stderr
    files, failures = json.loads(run.stdout)
    assert files == [good[3], good[0], good[5], good[1]]
    assert failures == [[str(fifo), "not_regular_file", None, "Not a regular file"],
                        [str(folder), "unreadable", errno.EISDIR, os.strerror(errno.EISDIR)],
                        [str(tmp_path / "none.vlx"), "unreadable", errno.ENOENT, os.strerror(errno.ENOENT)],
                        [str(FIXTURES / "bad_header.vlx"), "illegal_header", None, "Illegal exchange file header"]]


def test_read_many_takes_folders_and_gives_files_in_order():
    many = orvellan.read_many([SOURCE / "examples", EXAMPLES[2]], threads=2)
    assert [f.path for f in many.files] == [str(p) for p in EXAMPLES] + [str(EXAMPLES[2])]
    assert many.failures == []
    assert_tidy_equal(many.to_pandas(), cli_table([str(p) for p in EXAMPLES] + [str(EXAMPLES[2])], "."))


def test_file_tables():
    wafer = orvellan.read(SOURCE / "examples" / "si_wafer_native_oxide.vlx")
    assert wafer.title == "Si(100) wafer with native oxide, as received"
    assert wafer.labels == ["name"]
    assert wafer.parameters["imfp"] == {"method": "Exp", "code": 2}
    assert wafer.elements["Symbol"].tolist() == ["C", "O", "Si", "Si"]
    assert wafer.elements["Binding energy (eV)"].tolist() == [284.8, 532.9, 99.3, 103.4]
    assert wafer.experiments["Name"].tolist() == ["spot 1", "spot 2", "spot 3"]
    assert list(wafer.intensity.columns) == ["C 1s (C-C)", "O 1s (oxide)", "Si 2p (substrate)", "Si 2p (SiO2)"]
    assert wafer.intensity.loc[2].tolist() == [1799.3, 28633.9, 21102.5, 3467.0]
    assert wafer.energy.loc[3, "Si 2p (SiO2)"] == 103.45
    assert wafer.fwhm.shape == (3, 4)


def test_missing_number_is_nan(tmp_path):
    path = tmp_path / "gap.vlx"
    path.write_text("TANDOR;1.1\nTITLE;gap\nPARAMETERS\nLABELS;Name\nELEMENTS\nC;1s;x;284.8;1;2;12;4;0\n"
                    "O;1s;y;532.9;2.9;2;16;2;-2\nINTENSITY\na;1.5;\nb;;2.5\nENERGY\na;1;2\nb;3;4\nFWHM\na;1;1\n"
                    "b;1;1\nEND\n")
    intensity = orvellan.read(path).intensity
    assert numpy.isnan(intensity.loc[1, "O 1s (y)"]) and numpy.isnan(intensity.loc[2, "C 1s (x)"])
    assert intensity.loc[2, "O 1s (y)"] == 2.5


def test_report_is_vlxreports():
    path = str(SOURCE / "examples" / "sio2_on_si_depth_profile.vlx")
    out, _ = vlxreport("--crlf", "--decimal-separator=.", path)
    assert orvellan.read(path).report.encode("utf-8") == out


def test_repr_html_shows_title_counts_and_errors(tmp_path):
    path = tmp_path / "<odd>.vlx"
    path.write_bytes((FIXTURES / "errors.vlx").read_bytes().replace(b"no end", b"a & b"))
    shown = orvellan.read(path)._repr_html_()
    assert "a &amp; b" in shown and "&lt;odd&gt;.vlx" in shown
    assert "2 elements, 0 experiments, 4 format errors" in shown
    assert "Unknown keyword: Foo" in shown


def test_stub_and_docstrings_cover_the_public_names():
    stub = ast.parse((pathlib.Path(orvellan.__file__).with_name("__init__.pyi")).read_text())
    stubbed = {node.name for node in stub.body if isinstance(node, (ast.ClassDef, ast.FunctionDef))}
    stubbed |= {t.id for node in stub.body if isinstance(node, ast.AnnAssign) for t in [node.target]}
    assert set(orvellan.__all__) <= stubbed
    for name in orvellan.__all__:
        if callable(getattr(orvellan, name)):
            assert getattr(orvellan, name).__doc__, name


def test_tidy_texts_are_held_once_a_cell_and_let_go_with_the_frame():
    import gc
    paths = [str(EXAMPLES[0])] * 3
    frame = orvellan.tidy(paths, threads=2)
    symbol = frame["symbol"].iloc[0]
    cells = int((frame["symbol"].to_numpy() == symbol).sum())
    assert cells >= 3
    # One reference a cell that holds it, this name's and getrefcount's own.
    assert sys.getrefcount(symbol) == cells + 2
    del frame
    gc.collect()
    assert sys.getrefcount(symbol) == 2


def test_a_name_that_is_no_utf8_reads_and_names_its_file(tmp_path):
    # A name from an older share: Latin-1 bytes, kept as os.fsdecode keeps them.
    folder = tmp_path / "share"
    folder.mkdir()
    name = os.fsdecode(b"caf\xe9.vlx")
    (folder / name).write_bytes(EXAMPLES[0].read_bytes())
    path = str(folder / name)
    assert orvellan.read(path).path == path
    assert orvellan.read(os.fsencode(path)).title == orvellan.read(EXAMPLES[0]).title
    frame = orvellan.tidy([path, os.fsencode(path)])
    assert set(frame["file"]) == {path}
    assert orvellan.read(frame["file"].iloc[0]).title is not None  # the text opens the file again
    many = orvellan.read_many([folder, folder / os.fsdecode(b"gone\xe9.vlx")])
    assert [f.path for f in many.files] == [path]
    assert many.failures[0].path == str(folder / os.fsdecode(b"gone\xe9.vlx"))
    assert set(orvellan.read(path).composition(angle=54.7).table["file"]) == {path}
    with pytest.raises(FileNotFoundError) as missing:
        orvellan.read(folder / os.fsdecode(b"gone\xe9.vlx"))
    assert missing.value.filename == str(folder / os.fsdecode(b"gone\xe9.vlx"))
