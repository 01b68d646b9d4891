"""Orvellan from Python: XPS quantification exchange files (.vlx) read by the
same core as the viewer and ``vlxreport``.

Every number is the one ``vlxreport`` prints, to the bit; every table is the
one its CSV holds. Format errors never raise: they are listed in
``File.errors``. A refused file raises :class:`RefusedFile`, a file that
cannot be read :class:`OSError` with its errno.
"""

from __future__ import annotations

import html as _html
import io as _io
import os as _os
from typing import NamedTuple, Optional

import pandas as _pd

from . import _core

__all__ = ["read", "read_many", "tidy", "File", "FileSet", "Composition", "Thickness", "FormatError",
           "Failure", "Refusal", "RefusedFile", "COMPOSITION_OPTIONS", "THICKNESS_OPTIONS"]


class RefusedFile(Exception):
    """A file the reader refuses as a whole: ``kind`` is ``"illegal_header"``
    or ``"illegal_version"``, as in ``vlxreport --json``; ``path`` is the file."""

    kind: str
    path: str


class FormatError(NamedTuple):
    """One format error: ``kind`` as ``vlxreport --json`` names it, the 1-based
    ``line`` (None for what the file lacks as a whole) and the ``message``
    ``vlxreport`` prints after ``FILE:LINE:``."""

    kind: str
    line: Optional[int]
    message: str


class Failure(NamedTuple):
    """A file of a set that gave no read: ``kind`` is ``"unreadable"`` (with
    ``errno``), ``"not_regular_file"`` (a FIFO, a device), ``"illegal_header"``
    or ``"illegal_version"``; ``message`` is what ``vlxreport`` says."""

    path: str
    kind: str
    errno: Optional[int]
    message: str


class Refusal(NamedTuple):
    """Why a composition or thickness is not calculable: ``kind`` as in JSON,
    and the reason in words."""

    kind: str
    message: str


#: The keyword arguments of :meth:`File.composition` and
#: :meth:`File.thickness`, each with the ``vlxreport`` option it stands for.
COMPOSITION_OPTIONS, THICKNESS_OPTIONS = _core.option_keywords()


def _frame(columns: dict, index: Optional[str] = None) -> _pd.DataFrame:
    frame = _pd.DataFrame(dict(zip(range(len(columns["names"])), columns["data"])))
    frame.columns = columns["names"]
    if index is not None:
        frame = frame.set_index(index)
    return frame


def _tidy_frame(columns: dict) -> _pd.DataFrame:
    order = columns.pop("__order__")
    # The columns as made, not copied into blocks: a set's table is large.
    return _pd.DataFrame({name: columns[name] for name in order}, copy=False)


def _csv_frame(data: bytes) -> _pd.DataFrame:
    # The CSV as made for vlxreport, read as pandas reads it: the same
    # columns, texts and numbers.
    return _pd.read_csv(_io.BytesIO(data), float_precision="round_trip", encoding_errors="surrogateescape")


class _Computed:
    """What a computation gives: its table as the CLI's CSV, and the file's
    reasons when it is not calculable."""

    def __init__(self, made: dict):
        self.table: _pd.DataFrame = _csv_frame(made["csv"])
        self.refusals: list[Refusal] = [Refusal(*r) for r in made["refusals"]]

    @property
    def calculable(self) -> bool:
        return not self.refusals

    def __repr__(self) -> str:
        return f"<orvellan.{type(self).__name__} {len(self.table)} rows, {len(self.refusals)} refusals>"


class Composition(_Computed):
    """A file's atomic composition under the options given.

    ``table`` is the table of ``vlxreport --csv --composition``; ``refusals``
    the file's reasons when it is not calculable; ``factors`` the factors
    applied, in words."""

    def __init__(self, made: dict):
        super().__init__(made)
        self.factors: list[str] = list(made["factors"])


class Thickness(_Computed):
    """An overlayer's thickness from an angle-resolved series.

    ``table`` is the table of ``vlxreport --thickness --csv``; ``refusals``
    the file's reasons when it is not calculable."""


class File:
    """One exchange file as read. Made by :func:`read` and :func:`read_many`."""

    def __init__(self, path: str, core):
        self.path = path
        self._core = core

    @property
    def title(self) -> Optional[str]:
        """The file's title, or None where it has none."""
        return _core.title(self._core)

    @property
    def labels(self) -> list[str]:
        """The label kinds the file declares: "name", "time", "tilt", "temperature"."""
        return _core.labels(self._core)

    @property
    def parameters(self) -> dict:
        """Per method keyword, its word as written and its typed code, or None."""
        return _core.parameters(self._core)

    @property
    def elements(self) -> _pd.DataFrame:
        """The element table: symbol, line, state, binding energy, σ, β, atomic weight,
        valence, oxidation state, NaN where the file has no number."""
        return _frame(_core.element_table(self._core))

    @property
    def experiments(self) -> _pd.DataFrame:
        """The experiments' labels, as texts, by experiment number from 1."""
        frame = _frame(_core.experiment_labels(self._core))
        frame.index = _pd.Index(frame.pop("Experiment").astype("int64"), name="Experiment")
        return frame

    def _quantity(self, name: str) -> _pd.DataFrame:
        # The table without its experiment and label columns; the rows by experiment.
        frame = _frame(_core.quantity_table(self._core, name))
        frame.index = _pd.RangeIndex(1, len(frame) + 1, name="Experiment")
        return frame

    @property
    def intensity(self) -> _pd.DataFrame:
        """Intensities: experiments × element headings, NaN where the file has no number."""
        return self._quantity("intensity")

    @property
    def energy(self) -> _pd.DataFrame:
        """Energies: experiments × element headings, NaN where the file has no number."""
        return self._quantity("energy")

    @property
    def fwhm(self) -> _pd.DataFrame:
        """FWHMs: experiments × element headings, NaN where the file has no number."""
        return self._quantity("fwhm")

    @property
    def errors(self) -> list[FormatError]:
        """The format errors, in file order; ``vlxreport`` prints each as
        ``PATH:LINE: MESSAGE``."""
        return [FormatError(*e) for e in _core.errors(self._core)]

    @property
    def report(self) -> str:
        """The report the viewer shows (CR LF line ends)."""
        return _core.report(self._core)

    def to_pandas(self) -> _pd.DataFrame:
        """The tidy table of ``vlxreport --csv``: a row per experiment and element."""
        return _tidy_frame(_core.tidy_columns(self._core))

    def composition(self, **options) -> Composition:
        """The atomic composition; the keywords are ``vlxreport``'s options
        (see :data:`COMPOSITION_OPTIONS`): ``angle=54.7``, ``exclude=["C"]``,
        ``ratio=["O/Si"]``, ``formula="Si"``, ..."""
        return Composition(_core.composition(self._core, **options))

    def thickness(self, **options) -> Thickness:
        """The overlayer thickness; the keywords are ``vlxreport``'s options
        (see :data:`THICKNESS_OPTIONS`): ``overlayer=2``, ``substrate="Si 2p bulk"``,
        ``attenuation_length=3.0``, ``bulk_ratio=0.9``, ``tilt_is="emission"``, ..."""
        return Thickness(_core.thickness(self._core, **options))

    def __repr__(self) -> str:
        elements, experiments = _core.counts(self._core)
        return (f"<orvellan.File {self.path!r}: {elements} elements, {experiments} experiments, "
                f"{_core.error_count(self._core)} format errors>")

    def _repr_html_(self) -> str:
        elements, experiments = _core.counts(self._core)
        errors = self.errors
        rows = "".join(f"<li>line {e.line if e.line is not None else '–'}: {_html.escape(e.message)}</li>"
                       for e in errors[:10])
        more = f"<li>… {len(errors) - 10} more</li>" if len(errors) > 10 else ""
        return (f"<div><b>{_html.escape(self.title or '(no title)')}</b> <code>{_html.escape(self.path)}</code><br>"
                f"{elements} elements, {experiments} experiments, {len(errors)} format errors"
                + (f"<ul>{rows}{more}</ul>" if errors else "") + "</div>")


class FileSet:
    """Files read together: ``files`` in the order given, ``failures`` for those
    that gave no read, with their typed reasons."""

    def __init__(self, made: dict, threads: int):
        self.files: list[File] = [File(_core_path(f), f) for f in made["files"]]
        self.failures: list[Failure] = [Failure(*f) for f in made["failures"]]
        self._threads = threads

    def to_pandas(self) -> _pd.DataFrame:
        """The tidy table of ``vlxreport --csv`` over every file read."""
        return _tidy_frame(_core.tidy_of_files([f._core for f in self.files], self._threads))

    def __repr__(self) -> str:
        return f"<orvellan.FileSet {len(self.files)} files, {len(self.failures)} failures>"

    def _repr_html_(self) -> str:
        failed = "".join(f"<li><code>{_html.escape(f.path)}</code>: {_html.escape(f.message)}</li>"
                         for f in self.failures[:10])
        more = f"<li>… {len(self.failures) - 10} more</li>" if len(self.failures) > 10 else ""
        errors = sum(_core.error_count(f._core) for f in self.files)
        return (f"<div><b>{len(self.files)} files read</b>, {errors} format errors, "
                f"{len(self.failures)} not read" + (f"<ul>{failed}{more}</ul>" if failed else "") + "</div>")


def _core_path(core) -> str:
    return _core.tidy_path(core)


def _threads(threads: Optional[int]) -> int:
    return threads if threads is not None else (_os.cpu_count() or 1)


def read(path, decimal_separator: str = ".") -> File:
    """Reads one exchange file. Format errors are listed in ``errors``; a
    refused file raises :class:`RefusedFile`, one not read :class:`OSError`."""
    return File(_os.fsdecode(path), _core.read(_os.fsencode(path), decimal_separator, RefusedFile))


def read_many(paths_or_folders, threads: Optional[int] = None, decimal_separator: str = ".") -> FileSet:
    """Reads many files on threads, the GIL released, in the order given; a
    folder stands for the exchange files in it. Never raises for a file:
    those that give no read are in ``failures``."""
    if isinstance(paths_or_folders, (str, bytes, _os.PathLike)):
        paths_or_folders = [paths_or_folders]
    # Paths go to the core as bytes, so that a name that is no UTF-8 reads too.
    paths = [_os.fsencode(p) for p in paths_or_folders]
    return FileSet(_core.read_many(paths, decimal_separator, _threads(threads)), _threads(threads))


def tidy(paths, threads: Optional[int] = None, decimal_separator: str = ".") -> _pd.DataFrame:
    """The tidy table of ``vlxreport --csv`` over the files, read on threads.
    As for ``vlxreport``, each path is a file: the files that give no read
    (a folder among them; :func:`read_many` takes folders) are listed with
    their reasons in ``frame.attrs["failures"]``."""
    if isinstance(paths, (str, bytes, _os.PathLike)):
        paths = [paths]
    made = _core.tidy([_os.fsencode(p) for p in paths], decimal_separator, _threads(threads))
    frame = _tidy_frame(made["tidy"])
    frame.attrs["failures"] = [Failure(*f) for f in made["failures"]]
    return frame
