#!/usr/bin/env bash
# The composition CSV read by pandas as an analysis script reads it, and its
# at.% compared with the JSON of the same files and options.
set -euo pipefail
vlxreport=$1
examples=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
options=(--composition --ratio=O/Si --formula=Si --exclude=C)
status=0
"$vlxreport" --csv "${options[@]}" "$examples"/*.vlx > "$tmp/composition.csv" || status=$?
[[ $status -le 1 ]] || { echo "vlxreport --csv exited $status" >&2; exit 1; }
status=0
"$vlxreport" --json "${options[@]}" "$examples"/*.vlx > "$tmp/composition.jsonl" || status=$?
[[ $status -le 1 ]] || { echo "vlxreport --json exited $status" >&2; exit 1; }
# Debian's own Python, which has Debian's pandas.
/usr/bin/python3 - "$tmp/composition.csv" "$tmp/composition.jsonl" <<'PYTHON'
import json
import math
import sys

import pandas

table = pandas.read_csv(sys.argv[1])
expected = ["file", "experiment", "name", "time", "tilt", "temperature", "element", "symbol", "line", "state",
            "kinetic_energy", "sensitivity", "atomic_percent", "atomic_percent_min", "atomic_percent_max",
            "element_atomic_percent", "outcome", "reason", "angle", "angle_tolerance", "fat_exponent",
            "jabl", "work_function", "reference_row", "exclude", "O/Si", "O/Si_min", "O/Si_max", "formula",
            "formula_min", "formula_max"]
assert list(table.columns) == expected, list(table.columns)
for column in ["kinetic_energy", "sensitivity", "atomic_percent", "atomic_percent_min", "atomic_percent_max"]:
    assert pandas.api.types.is_float_dtype(table[column]), (column, table[column].dtype)
assert set(table["outcome"]) <= {"ok", "left out", "not calculable"}, set(table["outcome"])

rows = 0
for line in open(sys.argv[2], encoding="utf-8"):
    document = json.loads(line)
    mine = table[table["file"] == document["file"]]
    for e, experiment in enumerate(document["experiments"], start=1):
        shares = experiment.get("atomic_percent") or [None] * len(document["elements"])
        for j, share in enumerate(shares, start=1):
            row = mine[(mine["experiment"] == e) & (mine["element"] == j)]
            assert len(row) == 1, (document["file"], e, j)
            value = row["atomic_percent"].iloc[0]
            if share is None:
                assert math.isnan(value), (document["file"], e, j, value)
            else:
                assert value == share, (document["file"], e, j, value, share)
            rows += 1
assert rows == len(table), (rows, len(table))
print(f"{rows} rows read by pandas {pandas.__version__}, every at.% as in the JSON")
PYTHON
