// orvellan._core: the core's read, tables and CSV handed to Python as plain
// values (texts, numbers, lists, NumPy columns). The package around it
// (orvellan/__init__.py) only puts them into DataFrames; nothing here
// computes or words what the core and export do not.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <variant>
#include <vector>

#include "common/numbers.h"
#include "common/text.h"
#include "export/composition_csv.h"
#include "export/composition_words.h"
#include "export/data_table.h"
#include "export/option_table.h"
#include "export/thickness_table.h"
#include "fileset/file_set.h"
#include "model/names.h"
#include "quantify/composition.h"
#include "quantify/thickness.h"
#include "reader/exchange_reader.h"
#include "report/report_sink.h"

namespace py = pybind11;
using namespace orvellan;

namespace {

DecimalSeparator SeparatorOf(const std::string& text) {
  if (text != "." && text != ",") throw py::value_error("decimal_separator must be \".\" or \",\"");
  return text[0];
}

double NumberOf(const std::optional<float>& value) {
  // The double the CSV's shortest decimal reads back as.
  return value ? ShortestDecimalValue(*value) : std::numeric_limits<double>::quiet_NaN();
}

// Why a file gave no read, as the typed reason a set lists: the JSON's kind,
// the errno of a system error, the words vlxreport prints.
struct Failure {
  std::string path;
  std::string kind;
  std::optional<int> errnoValue;
  std::string message;
};

std::optional<Failure> FailureOf(const std::string& path, const ReadResult& result) {
  switch (result.status) {
    case ReadStatus::Read: return std::nullopt;
    case ReadStatus::IllegalHeader: return Failure{path, "illegal_header", std::nullopt, std::string(RefusalMessage(result.status))};
    case ReadStatus::IllegalVersion: return Failure{path, "illegal_version", std::nullopt, std::string(RefusalMessage(result.status))};
    case ReadStatus::Failed: break;
  }
  const FileFailure& failure = *result.failure;
  if (const auto* error = std::get_if<SystemError>(&failure)) {
    return Failure{path, "unreadable", error->number, Description(failure)};
  }
  return Failure{path, "not_regular_file", std::nullopt, Description(failure)};
}

// A path as Python names it, as os.fsdecode does: bytes that are no UTF-8
// (a name from an older share) kept as surrogates, so that the text opens
// the same file again.
py::str PathText(const std::string& path) {
  PyObject* text = PyUnicode_DecodeFSDefaultAndSize(path.data(), static_cast<Py_ssize_t>(path.size()));
  if (text == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(text);
}

py::tuple FailureTuple(const Failure& failure) {
  return py::make_tuple(PathText(failure.path), failure.kind, failure.errnoValue ? py::cast(*failure.errnoValue) : py::none(),
                        failure.message);
}

struct File {
  std::string path;
  DecimalSeparator separator;
  std::shared_ptr<const ReadResult> result;
};

// A table of export as columns: a column of numbers where every cell that
// is not empty stands for one, else of texts (None for an empty cell).
py::dict Columns(const TextTable& table, std::size_t from = 0) {
  py::dict columns;
  py::list names;
  py::list data;
  for (std::size_t c = from; c < table.header.size(); ++c) {
    const bool numbers = std::all_of(table.rows.begin(), table.rows.end(), [&](const std::vector<TableCell>& row) {
      return row[c].text.empty() || row[c].number.has_value();
    });
    py::list column;
    for (const std::vector<TableCell>& row : table.rows) {
      const TableCell& cell = row[c];
      if (numbers) {
        column.append(cell.number ? *cell.number : std::numeric_limits<double>::quiet_NaN());
      } else if (cell.text.empty()) {
        column.append(py::none());
      } else {
        column.append(cell.text);
      }
    }
    names.append(table.header[c]);
    data.append(column);
  }
  columns["names"] = names;
  columns["data"] = data;
  return columns;
}

// Runs work(i) for every i below count on up to `threads` threads, the GIL
// released: work must not touch Python.
template <typename Work>
void OnThreads(std::size_t count, std::size_t threads, Work&& work) {
  std::atomic<std::size_t> next{0};
  const auto run = [&] {
    for (std::size_t i = next++; i < count; i = next++) work(i);
  };
  py::gil_scoped_release release;
  std::vector<std::thread> pool;
  const std::size_t size = std::max<std::size_t>(1, std::min(threads, count));
  for (std::size_t t = 1; t < size; ++t) pool.emplace_back(run);
  run();
  for (std::thread& thread : pool) thread.join();
}

// The columns of a table in one block of zeroed memory, 8 bytes a cell,
// offered to the system's huge pages: a set's table is written once, and
// faulting it in 4 KiB pages costs more than filling it. Object columns
// hold one reference a cell, given back when the block goes.
class ColumnBlock {
 public:
  ColumnBlock(std::size_t rows, std::size_t columns, std::vector<std::size_t> objectColumns)
      : rows_(rows), objects_(std::move(objectColumns)) {
    bytes_ = std::max<std::size_t>(1, rows * columns * 8);
    void* memory = ::mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) throw std::bad_alloc();
    ::madvise(memory, bytes_, MADV_HUGEPAGE);  // a hint: without it, the same in small pages
    memory_ = static_cast<char*>(memory);
  }
  ColumnBlock(const ColumnBlock&) = delete;
  ColumnBlock& operator=(const ColumnBlock&) = delete;
  ~ColumnBlock() {
    for (std::size_t c : objects_) {
      PyObject** cells = Column<PyObject*>(c);
      for (std::size_t r = 0; r < rows_; ++r) Py_XDECREF(cells[r]);
    }
    ::munmap(memory_, bytes_);
  }
  template <typename Cell>
  Cell* Column(std::size_t c) {
    return reinterpret_cast<Cell*>(memory_ + c * rows_ * 8);
  }
  bool IsObjects(std::size_t c) const { return std::find(objects_.begin(), objects_.end(), c) != objects_.end(); }

 private:
  std::size_t rows_;
  std::vector<std::size_t> objects_;
  std::size_t bytes_ = 0;
  char* memory_ = nullptr;
};

// A file of a tidy table: its rows by their parts, taken apart on a worker
// thread as soon as it is read, so that a set's reads are not all held.
struct TidyFile {
  std::string path;
  TidyParts parts;
};

// The Python texts of one file's rows, each with one reference per row.
struct TidyObjects {
  PyObject* path = nullptr;
  std::vector<PyObject*> labels;    // per experiment: name, time, tilt, temperature
  std::vector<PyObject*> elements;  // per element: symbol, line, state
};

// The tidy columns of files taken apart: NumPy arrays for the numbers, object
// arrays of Python texts for the texts, each text made once for the set.
// The texts are made with the GIL held; the cells are then filled on threads
// without it, each number turned into the double its CSV text reads back as.
py::dict TidyColumns(std::vector<TidyFile>& files, std::size_t threads) {
  std::vector<std::size_t> first(files.size() + 1, 0);
  for (std::size_t f = 0; f < files.size(); ++f) first[f + 1] = first[f] + files[f].parts.Rows();
  const std::size_t rows = first.back();
  // file, experiment, name, time, tilt, temperature, element, symbol, line,
  // state, binding energy, intensity, energy, fwhm: kTidyColumns' order.
  auto block = std::make_unique<ColumnBlock>(rows, std::size(kTidyColumns), std::vector<std::size_t>{0, 2, 3, 4, 5, 7, 8, 9});
  PyObject** fileCells = block->Column<PyObject*>(0);
  std::int64_t* experiments = block->Column<std::int64_t>(1);
  PyObject** textCells[7] = {block->Column<PyObject*>(2), block->Column<PyObject*>(3), block->Column<PyObject*>(4),
                             block->Column<PyObject*>(5), block->Column<PyObject*>(7), block->Column<PyObject*>(8),
                             block->Column<PyObject*>(9)};
  std::int64_t* elements = block->Column<std::int64_t>(6);
  double* values[4] = {block->Column<double>(10), block->Column<double>(11), block->Column<double>(12),
                       block->Column<double>(13)};

  // Files of a set repeat their labels and symbols: one Python text for
  // each, looked up once per file, and not at all where the text stands
  // where the file before had it.
  std::unordered_map<std::string, py::object> shared;
  const auto text = [&shared](const std::string& words) {
    auto found = shared.find(words);
    if (found == shared.end()) found = shared.emplace(words, py::str(words)).first;
    return found->second.ptr();
  };
  // Each cell will hold a reference: taken here, in one step per text and file.
  const auto referenced = [](PyObject* object, std::size_t cells) {
    Py_SET_REFCNT(object, Py_REFCNT(object) + static_cast<Py_ssize_t>(cells));
    return object;
  };
  std::vector<TidyObjects> objects(files.size());
  const TidyParts* before = nullptr;
  const TidyObjects* madeBefore = nullptr;
  for (std::size_t f = 0; f < files.size(); ++f) {
    const TidyParts& parts = files[f].parts;
    if (parts.Rows() == 0) continue;
    TidyObjects& made = objects[f];
    const std::size_t e = parts.labels.size();
    const std::size_t n = parts.elements;
    made.path = referenced(PathText(files[f].path).release().ptr(), parts.Rows() - 1);
    made.labels.resize(e * 4);
    for (std::size_t i = 0; i < e; ++i) {
      for (std::size_t k = 0; k < 4; ++k) {
        const bool same = before && i < before->labels.size() && before->labels[i][k] == parts.labels[i][k];
        made.labels[i * 4 + k] = referenced(same ? madeBefore->labels[i * 4 + k] : text(parts.labels[i][k]), n);
      }
    }
    made.elements.resize(n * 3);
    for (std::size_t j = 0; j < n; ++j) {
      for (std::size_t k = 0; k < 3; ++k) {
        const bool same = before && j < before->texts.size() && before->texts[j][k] == parts.texts[j][k];
        made.elements[j * 3 + k] = referenced(same ? madeBefore->elements[j * 3 + k] : text(parts.texts[j][k]), e);
      }
    }
    before = &parts;
    madeBefore = &made;
  }

  // The block is zeroed: each cell is written once.
  OnThreads(files.size(), threads, [&](std::size_t f) {
    TidyParts& parts = files[f].parts;
    const TidyObjects& made = objects[f];
    const std::size_t n = parts.elements;
    std::vector<double> bindingEnergy(n);
    std::transform(parts.bindingEnergy.begin(), parts.bindingEnergy.end(), bindingEnergy.begin(), NumberOf);
    std::size_t at = first[f];
    for (std::size_t i = 0; i < parts.labels.size(); ++i) {
      for (std::size_t j = 0; j < n; ++j, ++at) {
        const std::size_t r = i * n + j;
        fileCells[at] = made.path;
        experiments[at] = static_cast<std::int64_t>(i + 1);
        elements[at] = static_cast<std::int64_t>(j + 1);
        for (std::size_t k = 0; k < 4; ++k) textCells[k][at] = made.labels[i * 4 + k];
        for (std::size_t k = 0; k < 3; ++k) textCells[4 + k][at] = made.elements[j * 3 + k];
        values[0][at] = bindingEnergy[j];
        values[1][at] = NumberOf(parts.intensity[r]);
        values[2][at] = NumberOf(parts.energy[r]);
        values[3][at] = NumberOf(parts.fwhm[r]);
      }
    }
    parts = {};  // done with: a set's parts are let go as its cells fill
  });

  py::dict columns;
  py::list order;
  // The columns view the block, which goes when the last of them goes.
  py::capsule owner(block.get(), [](void* held) { delete static_cast<ColumnBlock*>(held); });
  ColumnBlock* const made = block.release();
  for (std::size_t c = 0; c < std::size(kTidyColumns); ++c) {
    const py::str name(std::string(kTidyColumns[c]));
    const py::dtype type = made->IsObjects(c) ? py::dtype("O")
                           : (c == 1 || c == 6)  ? py::dtype::of<std::int64_t>()
                                                 : py::dtype::of<double>();
    columns[name] = py::array(type, {static_cast<py::ssize_t>(rows)}, {static_cast<py::ssize_t>(8)},
                              made->Column<char>(c), owner);
    order.append(name);
  }
  columns["__order__"] = order;
  return columns;
}

// Raises what a read that gave nothing raises: RefusedFile for a refusal,
// OSError (with its errno where there is one) for a file not read.
void RaiseFailure(const Failure& failure, py::handle refusedFile) {
  if (failure.kind == "illegal_header" || failure.kind == "illegal_version") {
    py::object error = refusedFile(py::str("{}: {}").format(PathText(failure.path), failure.message));
    error.attr("kind") = failure.kind;
    error.attr("path") = PathText(failure.path);
    PyErr_SetObject(refusedFile.ptr(), error.ptr());
    throw py::error_already_set();
  }
  py::object oserror = py::reinterpret_borrow<py::object>(PyExc_OSError);
  py::object error = failure.errnoValue
                         ? oserror(*failure.errnoValue, failure.message, PathText(failure.path))
                         : oserror(py::str("{}: {}").format(PathText(failure.path), failure.message));
  PyErr_SetObject(error.get_type().ptr(), error.ptr());
  throw py::error_already_set();
}

py::object ParametersOf(const ReadResult& result) {
  py::dict parameters;
  ForEachMethod(result.parameters, [&](const ParameterKeyword& keyword, const auto& method) {
    if (!method) {
      parameters[py::str(std::string(keyword.jsonKey))] = py::none();
      return;
    }
    py::dict entry;
    entry["method"] = Windows1252ToUtf8(method->word);
    entry["code"] = CodeNumber(method->code);
    parameters[py::str(std::string(keyword.jsonKey))] = entry;
  });
  return parameters;
}

py::list ErrorsOf(const ReadResult& result) {
  py::list errors;
  for (const Diagnostic& diagnostic : result.diagnostics) {
    errors.append(py::make_tuple(std::string(DiagnosticKey(diagnostic.kind)),
                                 diagnostic.line ? py::cast(*diagnostic.line) : py::none(), Message(diagnostic)));
  }
  return errors;
}

// The options by keyword, each named as its vlxreport flag is, without the
// dashes and with "_" for "-": --angle-tolerance is angle_tolerance.
std::string KeywordOf(const OptionNames& names) {
  std::string keyword(names.flag.substr(2));
  std::replace(keyword.begin(), keyword.end(), '-', '_');
  return keyword;
}

// A number as vlxreport takes it, refused in its words.
double TakeNumber(const OptionNames& names, const py::handle& value) {
  const double number = py::cast<double>(value);
  const std::string refusal = NumberRefusal(names, py::str(value).cast<std::string>(), number);
  if (!refusal.empty()) throw py::value_error(KeywordOf(names) + ": " + refusal);
  return number;
}

std::vector<std::string> TakeWords(const py::handle& value) {
  if (py::isinstance<py::str>(value)) return {py::cast<std::string>(value)};
  return py::cast<std::vector<std::string>>(value);
}

// The option of a table that a keyword names, or the TypeError Python gives
// for an unknown keyword argument.
template <typename Options>
auto OptionOfKeyword(const Options& options, const py::handle& key, const char* call) {
  const std::string keyword = py::cast<std::string>(key);
  const auto match = std::find_if(std::begin(options), std::end(options),
                                  [&](auto option) { return KeywordOf(NamesOf(option)) == keyword; });
  if (match == std::end(options)) throw py::type_error(std::string(call) + "() got an unknown option: " + keyword);
  return match;
}

CompositionOptions CompositionOptionsOf(const py::kwargs& given) {
  CompositionOptions options;
  for (const auto& [key, value] : given) {
    const auto match = OptionOfKeyword(kCompositionOptions, key, "composition");
    if (value.is_none()) continue;
    const OptionNames& names = NamesOf(*match);
    InstrumentSettings& instrument = options.instrument;
    switch (*match) {
      case Option::Angle: instrument.angleDegrees = TakeNumber(names, value); break;
      case Option::AngleTolerance: instrument.angleTolerance = TakeNumber(names, value); break;
      case Option::FatExponent: instrument.fatExponent = TakeNumber(names, value); break;
      case Option::WorkFunction: instrument.workFunction = TakeNumber(names, value); break;
      case Option::SeahDench: {
        const std::string word = py::cast<std::string>(value);
        if (word != kSeahDenchWord) throw py::value_error("jabl: give \"" + std::string(kSeahDenchWord) + "\"");
        instrument.seahDenchForJabl = true;
        break;
      }
      case Option::ReferenceRow: {
        const long long row = py::cast<long long>(value);
        if (row < 1) throw py::value_error("reference_row: give a row from 1");
        options.referenceRow = static_cast<std::size_t>(row - 1);
        break;
      }
      case Option::Exclude:
        // Split at commas, as vlxreport's --exclude=C,N is.
        for (const std::string& words : TakeWords(value)) {
          for (std::size_t from = 0;;) {
            const std::size_t comma = words.find(',', from);
            options.exclude.push_back(words.substr(from, comma - from));
            if (comma == std::string::npos) break;
            from = comma + 1;
          }
        }
        break;
      case Option::Ratio:
        options.ratios = TakeWords(value);
        for (const std::string& ratio : options.ratios) {
          if (!ParseRatio(ratio)) throw py::value_error("ratio: " + ratio + ": " + std::string(kNotARatioWords));
        }
        break;
      case Option::Formula: options.formulaBase = py::cast<std::string>(value); break;
    }
  }
  return options;
}

ThicknessRequest ThicknessRequestOf(const py::kwargs& given) {
  ThicknessRequest request;
  for (const auto& [key, value] : given) {
    const auto match = OptionOfKeyword(kThicknessInputs, key, "thickness");
    if (value.is_none()) continue;
    const OptionNames& names = NamesOf(*match);
    switch (*match) {
      case ThicknessInput::Overlayer:
      case ThicknessInput::Substrate: {
        const std::string text = py::isinstance<py::int_>(value) ? std::to_string(py::cast<long long>(value))
                                                                 : py::cast<std::string>(value);
        const std::optional<ElementRowName> row = ParseElementRowName(text);
        if (!row) throw py::value_error(KeywordOf(names) + ": " + std::string(kNotARowWords));
        (*match == ThicknessInput::Overlayer ? request.overlayer : request.substrate) = *row;
        break;
      }
      case ThicknessInput::AttenuationLength: request.attenuationLength = TakeNumber(names, value); break;
      case ThicknessInput::BulkRatio: request.bulkRatio = TakeNumber(names, value); break;
      case ThicknessInput::TiltIs: {
        request.tiltIs = TiltIsOfWord(py::cast<std::string>(value));
        if (!request.tiltIs) throw py::value_error("tilt_is: give \"emission\" or \"take-off\"");
        break;
      }
      case ThicknessInput::IncludeGrazing: request.includeGrazing = py::cast<bool>(value); break;
    }
  }
  return request;
}

py::list RefusalsOf(const ReadResult& result, const std::vector<Refusal>& refusals) {
  py::list out;
  for (const Refusal& refusal : refusals) {
    out.append(py::make_tuple(std::string(RefusalKey(refusal.kind)), RefusalWords(result, refusal)));
  }
  return out;
}

}  // namespace

PYBIND11_MODULE(_core, m) {
  m.doc() = "The Orvellan core: reads exchange files and hands on what export makes.";
  py::class_<File>(m, "File", py::module_local());

  m.def(
      "read",
      [](const std::string& path, const std::string& decimalSeparator, py::handle refusedFile) {
        const DecimalSeparator separator = SeparatorOf(decimalSeparator);
        auto result = std::make_shared<ReadResult>();
        {
          py::gil_scoped_release release;
          *result = ReadExchangeFile(path, separator);
        }
        if (const std::optional<Failure> failure = FailureOf(path, *result)) RaiseFailure(*failure, refusedFile);
        return File{path, separator, std::move(result)};
      },
      py::arg("path"), py::arg("decimal_separator"), py::arg("refused_file"));

  m.def("title", [](const File& f) -> py::object {
    if (!f.result->title) return py::none();
    return py::str(Windows1252ToUtf8(*f.result->title));
  });
  m.def("labels", [](const File& f) {
    py::list labels;
    for (LabelKind kind : DeclaredLabelKinds(*f.result)) labels.append(std::string(NamesOf(kind).jsonKey));
    return labels;
  });
  m.def("parameters", [](const File& f) { return ParametersOf(*f.result); });
  m.def("element_table", [](const File& f) { return Columns(ElementTable(*f.result, f.separator)); });
  m.def("experiment_labels", [](const File& f) {
    TextTable table = ExperimentTable(*f.result, Quantity::Intensity, f.separator);
    const auto leading = static_cast<std::size_t>(LeadingColumns(*f.result));
    table.header.resize(leading);
    for (std::vector<TableCell>& row : table.rows) row.resize(leading);
    // Labels stay texts: "010" is a name, not ten.
    for (std::vector<TableCell>& row : table.rows) {
      for (std::size_t c = 1; c < row.size(); ++c) row[c].number.reset();
    }
    return Columns(table);
  });
  m.def("quantity_table", [](const File& f, const std::string& name) {
    const Quantity quantity = name == "intensity" ? Quantity::Intensity
                              : name == "energy"  ? Quantity::Energy
                                                  : Quantity::Fwhm;
    return Columns(ExperimentTable(*f.result, quantity, f.separator),
                   static_cast<std::size_t>(LeadingColumns(*f.result)));
  });
  m.def("tidy_path", [](const File& f) { return PathText(f.path); });
  m.def("errors", [](const File& f) { return ErrorsOf(*f.result); });
  m.def("error_count", [](const File& f) { return f.result->diagnostics.Found(); });
  m.def("counts", [](const File& f) {
    return py::make_tuple(f.result->elements.size(), f.result->experiments.size());
  });
  m.def("report", [](const File& f) {
    // The viewer's text, made by reading the file again with the report on.
    std::string text;
    {
      py::gil_scoped_release release;
      FixedPitchReport report(text);
      ReadExchangeFile(f.path, f.separator, &report);
    }
    return py::str(text);
  });
  m.def("tidy_columns", [](const File& f) {
    std::vector<TidyFile> files{{f.path, TidyPartsOf(*f.result)}};
    return TidyColumns(files, 1);
  });
  m.def("composition", [](const File& f, const py::kwargs& given) {
    const CompositionOptions options = CompositionOptionsOf(given);
    const Composition composition = ComputeComposition(*f.result, options);
    py::dict out;
    out["csv"] = py::bytes(CompositionCsvHeader(options) + CompositionCsvRows(f.path, *f.result, composition));
    out["refusals"] = RefusalsOf(*f.result, composition.notCalculable);
    py::list factors;
    for (const std::string& line : FactorLines(composition)) factors.append(line);
    out["factors"] = factors;
    return out;
  });
  m.def("thickness", [](const File& f, const py::kwargs& given) {
    const ThicknessRequest request = ThicknessRequestOf(given);
    const Thickness thickness = ComputeThickness(*f.result, request);
    py::dict out;
    out["csv"] = py::bytes(ThicknessCsvHeader() + ThicknessCsvRows(f.path, *f.result, thickness, request));
    out["refusals"] = RefusalsOf(*f.result, thickness.notCalculable);
    return out;
  });
  m.def("option_keywords", [] {
    py::dict keywords;
    for (Option option : kCompositionOptions) keywords[py::str(KeywordOf(NamesOf(option)))] = std::string(NamesOf(option).flag);
    py::dict thickness;
    for (ThicknessInput input : kThicknessInputs) thickness[py::str(KeywordOf(NamesOf(input)))] = std::string(NamesOf(input).flag);
    return py::make_tuple(keywords, thickness);
  });

  m.def(
      "read_many",
      [](const std::vector<std::string>& given, const std::string& decimalSeparator, std::size_t threads) {
        const DecimalSeparator separator = SeparatorOf(decimalSeparator);
        std::vector<std::string> paths;
        {
          py::gil_scoped_release release;
          paths = ExpandFolders(given);
        }
        auto results = std::make_shared<std::vector<ReadResult>>(paths.size());
        OnThreads(paths.size(), threads, [&](std::size_t i) { (*results)[i] = ReadExchangeFile(paths[i], separator); });
        py::list files;
        py::list failures;
        for (std::size_t i = 0; i < paths.size(); ++i) {
          const ReadResult& result = (*results)[i];
          if (const std::optional<Failure> failure = FailureOf(paths[i], result)) {
            failures.append(FailureTuple(*failure));
            continue;
          }
          // Each file shares the set's results, so none is copied.
          files.append(File{paths[i], separator, std::shared_ptr<const ReadResult>(results, &result)});
        }
        py::dict out;
        out["files"] = files;
        out["failures"] = failures;
        return out;
      },
      py::arg("paths"), py::arg("decimal_separator"), py::arg("threads"));

  m.def(
      "tidy_of_files",
      [](const std::vector<const File*>& given, std::size_t threads) {
        std::vector<TidyFile> files(given.size());
        OnThreads(given.size(), threads, [&](std::size_t i) {
          files[i] = {given[i]->path, TidyPartsOf(*given[i]->result)};
        });
        return TidyColumns(files, threads);
      },
      py::arg("files"), py::arg("threads"));

  // The paths read and taken apart on threads, each read dropped as soon as
  // its rows are out: the set's reads are never all held at once.
  m.def(
      "tidy",
      [](const std::vector<std::string>& paths, const std::string& decimalSeparator, std::size_t threads) {
        const DecimalSeparator separator = SeparatorOf(decimalSeparator);
        std::vector<TidyFile> files(paths.size());
        std::vector<std::optional<Failure>> failed(paths.size());
        OnThreads(paths.size(), threads, [&](std::size_t i) {
          const ReadResult result = ReadExchangeFile(paths[i], separator);
          failed[i] = FailureOf(paths[i], result);
          files[i] = {paths[i], TidyPartsOf(result)};
        });
        py::list failures;
        for (const std::optional<Failure>& failure : failed) {
          if (failure) failures.append(FailureTuple(*failure));
        }
        py::dict out;
        out["tidy"] = TidyColumns(files, threads);
        out["failures"] = failures;
        return out;
      },
      py::arg("paths"), py::arg("decimal_separator"), py::arg("threads"));
}
