"""The Python module's figures: a read against the C++ read, tidy of many
files against vlxreport --csv piped into pandas.read_csv, tidy's peak memory
against the frame it returns, and the Dask path against tidy.

    /usr/bin/python3 bench/python_bench.py [BUILD] [FILES]

BUILD is a build folder with the module, vlxreport and the benchmarks
(default build-bench, as bench/run makes it); FILES the size of the sets
(default 10000). Each figure is the median of five runs (three for the
slow ones); the machine's load moves them, so compare runs made one after
the other."""

from __future__ import annotations

import inspect
import io
import json
import os
import pathlib
import statistics
import subprocess
import sys
import tempfile
import time

SOURCE = pathlib.Path(__file__).resolve().parent.parent
BUILD = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else SOURCE / "build-bench").resolve()
FILES = int(sys.argv[2]) if len(sys.argv) > 2 else 10000
sys.path.insert(0, str(BUILD / "python"))

import pandas  # noqa: E402

import orvellan  # noqa: E402

VLXREPORT = BUILD / "src" / "cli" / "vlxreport"


def median_time(run, repeat=5):
    times = []
    for _ in range(repeat):
        start = time.perf_counter()
        run()
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def typical_set():
    made = subprocess.run([BUILD / "bench" / "make_typical_set", str(FILES)], check=True, capture_output=True,
                          text=True)
    folder = pathlib.Path(made.stdout.strip())
    return [str(folder / f"s{i}.vlx") for i in range(FILES)]


def example_set():
    """FILES files cycling through the examples (13 to 121 rows each)."""
    folder = pathlib.Path(tempfile.gettempdir()) / f"orvellan-bench-examples-{FILES}"
    examples = sorted((SOURCE / "examples").glob("*.vlx"))
    paths = [folder / f"e{i}.vlx" for i in range(FILES)]
    if not paths[-1].exists():
        folder.mkdir(exist_ok=True)
        data = [p.read_bytes() for p in examples]
        for i, path in enumerate(paths):
            path.write_bytes(data[i % len(data)])
    return [str(p) for p in paths]


def cxx_read_microseconds():
    run = subprocess.run([BUILD / "bench" / "reader_bench", "--benchmark_filter=BM_ReadTypicalFileUnreported$",
                          "--benchmark_repetitions=5", "--benchmark_format=json"], check=True, capture_output=True)
    runs = json.loads(run.stdout)["benchmarks"]
    median = [b for b in runs if b.get("aggregate_name") == "median"][0]
    return median["real_time"] * {"ns": 1e-3, "us": 1.0, "ms": 1e3}[median["time_unit"]]


def cli_then_read_csv(paths):
    out = subprocess.run([VLXREPORT, "--csv", "--decimal-separator=.", *paths], capture_output=True).stdout
    return pandas.read_csv(io.BytesIO(out), float_precision="round_trip")


def frame_bytes(frame):
    """The frame's columns, each text object counted once."""
    total = int(frame.memory_usage(index=True, deep=False).sum())
    seen = set()
    for column in frame.columns:
        if frame[column].dtype == object:
            for text in frame[column].unique():
                if id(text) not in seen:
                    seen.add(id(text))
                    total += sys.getsizeof(text)
    return total


# The process's own high-water mark (VmHWM: ru_maxrss would start at the
# parent's, kept across fork and exec).
PEAK_SCRIPT = """
import sys, json
sys.path.insert(0, sys.argv[1])
import orvellan, pandas
def high_water():
    return [int(l.split()[1]) * 1024 for l in open("/proc/self/status") if l.startswith("VmHWM")][0]
paths = json.load(open(sys.argv[2]))
before = high_water()
frame = orvellan.tidy(paths, threads=2)
peak = high_water()
print(json.dumps([before, peak, frame_bytes(frame)]))
"""


def peak_memory(paths):
    with tempfile.NamedTemporaryFile("w", suffix=".json") as listed:
        json.dump(paths, listed)
        listed.flush()
        script = inspect.getsource(frame_bytes) + PEAK_SCRIPT
        run = subprocess.run([sys.executable, "-c", script, str(BUILD / "python"), listed.name], check=True,
                             capture_output=True, text=True)
    before, peak, frame = json.loads(run.stdout)
    return peak - before, frame


def dask_figures(sets):
    """Rows per second of each set on one LocalCluster of two worker
    processes: counted where they are read, and gathered into one frame."""
    import distributed

    import orvellan.dask
    figures = {}
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None) as cluster, \
            distributed.Client(cluster) as client:
        for name, (paths, rows) in sets.items():
            runs = iter(range(1000))

            def fresh():
                # A path that names no file makes the graph's keys new, so
                # no result kept from the run before answers (it adds no row).
                return orvellan.dask.read_tidy(paths + [f"/nonexistent/run-{next(runs)}.vlx"],
                                               files_per_partition=500)

            def counted():
                assert client.compute(fresh().map_partitions(len)).result().sum() == rows

            def gathered():
                assert len(client.compute(fresh()).result()) == rows

            counted()  # the workers started and the module imported
            figures[name] = rows / median_time(counted, repeat=3), rows / median_time(gathered, repeat=3)
    return figures


def main():
    MB = 1024 * 1024
    print(f"Python module figures, {FILES} files a set, {os.cpu_count()} cores")
    typical = typical_set()[0]
    cxx = cxx_read_microseconds()
    def reads():
        for _ in range(1000):
            orvellan.read(typical)  # each let go before the next, as the C++ benchmark does

    py = median_time(reads) * 1000.0
    print(f"read of the typical file: orvellan.read {py:.1f} µs, C++ read {cxx:.1f} µs; "
          f"goal ≤ 1.5 × C++ + 10 µs = {1.5 * cxx + 10:.1f} µs")
    sets = {}
    for name, paths in (("examples", example_set()), ("typical", typical_set())):
        rows = len(orvellan.tidy(paths, threads=2))
        sets[name] = paths, rows
        tidy = median_time(lambda: orvellan.tidy(paths, threads=2), repeat=3)
        cli = median_time(lambda: cli_then_read_csv(paths), repeat=3)
        print(f"{name} set: {rows} rows; tidy {tidy:.3f} s ({rows / tidy / 1e6:.2f} M rows/s), "
              f"vlxreport --csv | pandas.read_csv {cli:.3f} s: tidy {cli / tidy:.1f} × faster")
        peak, frame = peak_memory(paths)
        print(f"{name} set: tidy's peak memory {peak / MB:.0f} MB over the frame's {frame / MB:.0f} MB "
              f"= {peak / frame:.2f} ×")
    for name, (counted, gathered) in dask_figures(sets).items():
        print(f"{name} set: Dask LocalCluster (2 workers, 500 files a partition): {counted / 1e6:.2f} M rows/s "
              f"counted on the workers, {gathered / 1e6:.2f} M rows/s gathered into one frame")


if __name__ == "__main__":
    main()
