"""orvellan.dask on a LocalCluster of two worker processes: the rows of tidy."""

import pandas.testing
import pytest

import orvellan
from conftest import EXAMPLES, FIXTURES

distributed = pytest.importorskip("distributed")
orvellan_dask = pytest.importorskip("orvellan.dask")


def test_read_tidy_on_two_workers_gives_tidys_rows(generated):
    paths = [str(p) for p in EXAMPLES + generated["."]] + [str(FIXTURES / "bad_header.vlx"), "/nonexistent.vlx"]
    expected = orvellan.tidy(paths)
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None) as cluster, \
            distributed.Client(cluster) as client:
        frame = orvellan_dask.read_tidy(paths, files_per_partition=5)
        assert frame.npartitions == 4
        given = client.compute(frame).result()
        assert len(client.scheduler_info()["workers"]) == 2
    pandas.testing.assert_frame_equal(given.reset_index(drop=True), expected, check_exact=True)


def test_read_tidy_refuses_empty_partitions():
    with pytest.raises(ValueError):
        orvellan_dask.read_tidy(EXAMPLES, files_per_partition=0)


def test_a_partition_logs_the_files_that_give_no_read(caplog):
    with caplog.at_level("WARNING", logger="orvellan.dask"):
        frame = orvellan_dask._partition((str(EXAMPLES[0]), "/nonexistent.vlx"), ".")
    assert frame.attrs == {}
    assert len(frame) > 0
    assert [r.getMessage() for r in caplog.records] == ["/nonexistent.vlx: No such file or directory (unreadable)"]
