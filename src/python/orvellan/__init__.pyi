# The types of the module orvellan.
import os
from typing import Any, Iterable, NamedTuple, Optional, Union

import pandas

_Path = Union[str, os.PathLike[str]]

class RefusedFile(Exception):
    kind: str
    path: str

class FormatError(NamedTuple):
    kind: str
    line: Optional[int]
    message: str

class Failure(NamedTuple):
    path: str
    kind: str
    errno: Optional[int]
    message: str

class Refusal(NamedTuple):
    kind: str
    message: str

COMPOSITION_OPTIONS: dict[str, str]
THICKNESS_OPTIONS: dict[str, str]

class Composition:
    table: pandas.DataFrame
    refusals: list[Refusal]
    factors: list[str]
    @property
    def calculable(self) -> bool: ...

class Thickness:
    table: pandas.DataFrame
    refusals: list[Refusal]
    @property
    def calculable(self) -> bool: ...

class File:
    path: str
    @property
    def title(self) -> Optional[str]: ...
    @property
    def labels(self) -> list[str]: ...
    @property
    def parameters(self) -> dict[str, Optional[dict[str, Any]]]: ...
    @property
    def elements(self) -> pandas.DataFrame: ...
    @property
    def experiments(self) -> pandas.DataFrame: ...
    @property
    def intensity(self) -> pandas.DataFrame: ...
    @property
    def energy(self) -> pandas.DataFrame: ...
    @property
    def fwhm(self) -> pandas.DataFrame: ...
    @property
    def errors(self) -> list[FormatError]: ...
    @property
    def report(self) -> str: ...
    def to_pandas(self) -> pandas.DataFrame: ...
    def composition(
        self,
        *,
        angle: Optional[float] = ...,
        angle_tolerance: Optional[float] = ...,
        fat_exponent: Optional[float] = ...,
        jabl: Optional[str] = ...,
        work_function: Optional[float] = ...,
        reference_row: Optional[int] = ...,
        exclude: Union[str, Iterable[str], None] = ...,
        ratio: Union[str, Iterable[str], None] = ...,
        formula: Optional[str] = ...,
    ) -> Composition: ...
    def thickness(
        self,
        *,
        overlayer: Union[int, str, None] = ...,
        substrate: Union[int, str, None] = ...,
        attenuation_length: Optional[float] = ...,
        bulk_ratio: Optional[float] = ...,
        tilt_is: Optional[str] = ...,
        include_grazing: bool = ...,
    ) -> Thickness: ...
    def _repr_html_(self) -> str: ...

class FileSet:
    files: list[File]
    failures: list[Failure]
    def to_pandas(self) -> pandas.DataFrame: ...
    def _repr_html_(self) -> str: ...

def read(path: _Path, decimal_separator: str = ...) -> File: ...
def read_many(
    paths_or_folders: Union[_Path, Iterable[_Path]], threads: Optional[int] = ..., decimal_separator: str = ...
) -> FileSet: ...
def tidy(paths: Union[_Path, Iterable[_Path]], threads: Optional[int] = ..., decimal_separator: str = ...) -> pandas.DataFrame: ...
