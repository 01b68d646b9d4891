# The types of orvellan.dask.
import os
from typing import Iterable, Union

import dask.dataframe

def read_tidy(
    paths: Iterable[Union[str, os.PathLike[str]]], files_per_partition: int = ..., decimal_separator: str = ...
) -> dask.dataframe.DataFrame: ...
