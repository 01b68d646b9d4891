// orvellan._core: the core's read, tables and CSV handed to Python as plain
// values (texts, numbers, lists, NumPy columns). The package around it
// (orvellan/__init__.py) only puts them into DataFrames; nothing here
// computes or words what the core and export do not.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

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

// The tidy columns of many reads, NumPy arrays for the numbers.
py::dict TidyColumns(const std::vector<std::string>& paths, const std::vector<const ReadResult*>& results) {
  std::size_t rows = 0;
  for (const ReadResult* result : results) {
    if (result->status == ReadStatus::Read) rows += result->experiments.size() * result->elements.size();
  }
  py::array_t<std::int64_t> experiment(static_cast<py::ssize_t>(rows));
  py::array_t<std::int64_t> element(static_cast<py::ssize_t>(rows));
  py::array_t<double> numbers[4] = {py::array_t<double>(static_cast<py::ssize_t>(rows)),
                                    py::array_t<double>(static_cast<py::ssize_t>(rows)),
                                    py::array_t<double>(static_cast<py::ssize_t>(rows)),
                                    py::array_t<double>(static_cast<py::ssize_t>(rows))};
  // Texts in NumPy object columns, which pandas takes as they are.
  const auto textColumn = [rows] { return py::array(py::dtype("O"), std::vector<py::ssize_t>{static_cast<py::ssize_t>(rows)}); };
  py::array texts[7] = {textColumn(), textColumn(), textColumn(), textColumn(),
                        textColumn(), textColumn(), textColumn()};  // name, time, tilt, temperature, symbol, line, state
  py::array file = textColumn();
  PyObject** textCells[7];
  for (int i = 0; i < 7; ++i) textCells[i] = static_cast<PyObject**>(texts[i].mutable_data());
  PyObject** fileCells = static_cast<PyObject**>(file.mutable_data());
  const auto put = [](PyObject** cell, const py::handle& text) {
    Py_XDECREF(*cell);
    *cell = text.inc_ref().ptr();
  };
  auto* experiments = experiment.mutable_data();
  auto* elements = element.mutable_data();
  double* values[4] = {numbers[0].mutable_data(), numbers[1].mutable_data(), numbers[2].mutable_data(),
                       numbers[3].mutable_data()};
  // A set repeats its labels and symbols: one Python text for each.
  std::unordered_map<std::string, py::str> shared;
  const auto Shared = [&shared](const std::string& text) -> const py::str& {
    auto found = shared.find(text);
    if (found == shared.end()) found = shared.emplace(text, py::str(text)).first;
    return found->second;
  };
  std::size_t at = 0;
  for (std::size_t f = 0; f < results.size(); ++f) {
    const py::str path(paths[f]);
    ForEachTidyRow(*results[f], [&](const TidyRow& row) {
      put(fileCells + at, path);
      experiments[at] = static_cast<std::int64_t>(row.experiment);
      elements[at] = static_cast<std::int64_t>(row.element);
      const std::string* words[7] = {&row.name, &row.time, &row.tilt, &row.temperature,
                                     &row.symbol, &row.line, &row.state};
      for (int i = 0; i < 7; ++i) put(textCells[i] + at, Shared(*words[i]));
      values[0][at] = NumberOf(row.bindingEnergy);
      values[1][at] = NumberOf(row.intensity);
      values[2][at] = NumberOf(row.energy);
      values[3][at] = NumberOf(row.fwhm);
      ++at;
    });
  }
  py::dict columns;
  columns["file"] = file;
  columns["experiment"] = experiment;
  columns["name"] = texts[0];
  columns["time"] = texts[1];
  columns["tilt"] = texts[2];
  columns["temperature"] = texts[3];
  columns["element"] = element;
  columns["symbol"] = texts[4];
  columns["line"] = texts[5];
  columns["state"] = texts[6];
  columns["binding_energy"] = numbers[0];
  columns["intensity"] = numbers[1];
  columns["energy"] = numbers[2];
  columns["fwhm"] = numbers[3];
  py::list order;
  for (std::string_view name : kTidyColumns) order.append(py::str(std::string(name)));
  columns["__order__"] = order;
  return columns;
}

// Raises what a read that gave nothing raises: RefusedFile for a refusal,
// OSError (with its errno where there is one) for a file not read.
void RaiseFailure(const Failure& failure, py::handle refusedFile) {
  if (failure.kind == "illegal_header" || failure.kind == "illegal_version") {
    py::object error = refusedFile(failure.path + ": " + failure.message);
    error.attr("kind") = failure.kind;
    error.attr("path") = failure.path;
    PyErr_SetObject(refusedFile.ptr(), error.ptr());
    throw py::error_already_set();
  }
  py::object oserror = py::reinterpret_borrow<py::object>(PyExc_OSError);
  py::object error = failure.errnoValue ? oserror(*failure.errnoValue, failure.message, failure.path)
                                        : oserror(failure.path + ": " + failure.message);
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

CompositionOptions CompositionOptionsOf(const py::kwargs& given) {
  CompositionOptions options;
  for (const auto& [key, value] : given) {
    const std::string keyword = py::cast<std::string>(key);
    const auto match = std::find_if(std::begin(kCompositionOptions), std::end(kCompositionOptions),
                                    [&](Option option) { return KeywordOf(NamesOf(option)) == keyword; });
    if (match == std::end(kCompositionOptions)) throw py::type_error("composition() got an unknown option: " + keyword);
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
      case Option::Exclude: options.exclude = TakeWords(value); break;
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
    const std::string keyword = py::cast<std::string>(key);
    const auto match = std::find_if(std::begin(kThicknessInputs), std::end(kThicknessInputs),
                                    [&](ThicknessInput input) { return KeywordOf(NamesOf(input)) == keyword; });
    if (match == std::end(kThicknessInputs)) throw py::type_error("thickness() got an unknown option: " + keyword);
    if (value.is_none()) continue;
    const OptionNames& names = NamesOf(*match);
    switch (*match) {
      case ThicknessInput::Overlayer:
      case ThicknessInput::Substrate: {
        const std::string text = py::isinstance<py::int_>(value) ? std::to_string(py::cast<long long>(value))
                                                                 : py::cast<std::string>(value);
        const std::optional<ElementRowName> row = ParseElementRowName(text);
        if (!row) throw py::value_error(keyword + ": " + std::string(kNotARowWords));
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

// Reads every path on threads, the GIL released, results in the paths' order.
std::vector<ReadResult> ReadAll(const std::vector<std::string>& paths, DecimalSeparator separator, std::size_t threads) {
  std::vector<ReadResult> results(paths.size());
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    for (std::size_t i = next++; i < paths.size(); i = next++) results[i] = ReadExchangeFile(paths[i], separator);
  };
  py::gil_scoped_release release;
  std::vector<std::thread> pool;
  const std::size_t count = std::max<std::size_t>(1, std::min(threads, paths.size()));
  for (std::size_t t = 1; t < count; ++t) pool.emplace_back(work);
  work();
  for (std::thread& thread : pool) thread.join();
  return results;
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
  m.def("tidy_path", [](const File& f) { return f.path; });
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
  m.def("tidy_columns", [](const File& f) { return TidyColumns({f.path}, {f.result.get()}); });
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
      [](const std::vector<std::string>& given, const std::string& decimalSeparator, std::size_t threads,
         bool expandFolders) {
        const DecimalSeparator separator = SeparatorOf(decimalSeparator);
        std::vector<std::string> paths = given;
        if (expandFolders) {
          py::gil_scoped_release release;
          paths = ExpandFolders(given);
        }
        std::vector<ReadResult> results = ReadAll(paths, separator, threads);
        py::list files;
        py::list failures;
        std::vector<std::string> readPaths;
        std::vector<const ReadResult*> read;
        auto shared = std::make_shared<std::vector<ReadResult>>(std::move(results));
        for (std::size_t i = 0; i < paths.size(); ++i) {
          const ReadResult& result = (*shared)[i];
          if (const std::optional<Failure> failure = FailureOf(paths[i], result)) {
            failures.append(py::make_tuple(failure->path, failure->kind,
                                           failure->errnoValue ? py::cast(*failure->errnoValue) : py::none(),
                                           failure->message));
            continue;
          }
          // Each file shares the set's results, so none is copied.
          files.append(File{paths[i], separator, std::shared_ptr<const ReadResult>(shared, &result)});
          readPaths.push_back(paths[i]);
          read.push_back(&result);
        }
        py::dict out;
        out["files"] = files;
        out["failures"] = failures;
        out["tidy"] = TidyColumns(readPaths, read);
        return out;
      },
      py::arg("paths"), py::arg("decimal_separator"), py::arg("threads"), py::arg("expand_folders"));
}
