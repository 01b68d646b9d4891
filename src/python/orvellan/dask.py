"""An archive of exchange files as a Dask DataFrame, for a cluster when it
outgrows one machine.

Each partition is :func:`orvellan.tidy` of a few files, run where Dask puts
it; the rows are those ``tidy`` gives of all the files, in the same order.
The scheduling is Dask's: the same call runs on a ``LocalCluster`` or on a
real scheduler, given a ``distributed.Client`` for it and paths every
worker can read. A file that gives no read gives no rows; the worker that
tried it logs why, as a warning of the logger ``orvellan.dask`` (on a
cluster: ``Client.get_worker_logs()``)."""

from __future__ import annotations

import logging as _logging
import os as _os

import dask.dataframe as _dd

import orvellan as _orvellan

__all__ = ["read_tidy"]

_log = _logging.getLogger(__name__)


def _partition(paths, decimal_separator):
    frame = _orvellan.tidy(list(paths), threads=1, decimal_separator=decimal_separator)
    # The failures stay with the worker that found them, in its log.
    for failure in frame.attrs.pop("failures", []):
        _log.warning("%s: %s (%s)", failure.path, failure.message, failure.kind)
    return frame


def read_tidy(paths, files_per_partition: int = 100, decimal_separator: str = "."):
    """The tidy table of ``vlxreport --csv`` over the files as a Dask DataFrame,
    ``files_per_partition`` files a partition. Files that give no read give
    no rows, as in :func:`orvellan.tidy`."""
    if files_per_partition < 1:
        raise ValueError("files_per_partition must be at least 1")
    paths = [_os.fspath(p) for p in paths]
    parts = [tuple(paths[i:i + files_per_partition]) for i in range(0, len(paths), files_per_partition)]
    meta = _partition((), decimal_separator)
    return _dd.from_map(_partition, parts, decimal_separator=decimal_separator, meta=meta)
