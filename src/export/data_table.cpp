#include "export/data_table.h"

#include <algorithm>
#include <charconv>

#include "common/number_text.h"
#include "common/text.h"
#include "export/plot_data.h"

namespace orvellan {

namespace {

// A number of the file: its shortest decimal, and the value it reads as.
TableCell Cell(const std::optional<float>& value, DecimalSeparator separator) {
  if (!value) return {};
  return {NumberText(*value, number_style::kFileValue, separator), ShortestDecimalValue(*value)};
}

TableCell Cell(const std::optional<std::int16_t>& value) {
  if (!value) return {};
  return {std::to_string(*value), static_cast<double>(*value)};
}

std::string CsvField(const std::optional<float>& value) {
  return value ? NumberText(*value, number_style::kCsvFileValue) : std::string();
}

std::string Label(const Experiment& experiment, LabelKind kind) {
  const std::optional<std::string>& label = experiment.Label(kind);
  return label ? Windows1252ToUtf8(*label) : std::string();
}

// A label sorts by the number it reads as, where it reads as one.
TableCell LabelCell(const Experiment& experiment, LabelKind kind) {
  std::string text = Label(experiment, kind);
  const std::optional<double> number = LabelNumber(text);
  return {std::move(text), number};
}

}  // namespace

TextTable ElementTable(const ReadResult& result, DecimalSeparator separator) {
  TextTable table;
  table.header = {"Symbol", "Line", "State", "Binding energy (eV)", "Cross section", "Asymmetry",
                  "Atomic weight (u)", "Valence", "Oxidation state"};
  for (const Element& e : result.elements) {
    table.rows.push_back({Windows1252ToUtf8(e.symbol), Windows1252ToUtf8(e.line), Windows1252ToUtf8(e.state),
                          Cell(e.bindingEnergy, separator), Cell(e.crossSection, separator),
                          Cell(e.asymmetry, separator), Cell(e.atomicWeight, separator), Cell(e.valence),
                          Cell(e.oxidationState)});
  }
  return table;
}

int LeadingColumns(const ReadResult& result) { return 1 + static_cast<int>(DeclaredLabelKinds(result).size()); }

TextTable ExperimentTable(const ReadResult& result, Quantity quantity, DecimalSeparator separator) {
  const std::vector<LabelKind> kinds = DeclaredLabelKinds(result);
  TextTable table;
  table.header.push_back("Experiment");
  for (LabelKind kind : kinds) table.header.emplace_back(LabelKindTitle(kind));
  for (const Element& element : result.elements) table.header.push_back(ElementHeading(element));
  for (std::size_t i = 0; i < result.experiments.size(); ++i) {
    const Experiment& experiment = result.experiments[i];
    std::vector<TableCell> row{{std::to_string(i + 1), static_cast<double>(i + 1)}};
    for (LabelKind kind : kinds) row.push_back(LabelCell(experiment, kind));
    for (std::size_t j = 0; j < result.elements.size(); ++j) {
      row.push_back(Cell(experiment.Of(quantity).values[j], separator));
    }
    table.rows.push_back(std::move(row));
  }
  return table;
}

void AppendCsvField(std::string& out, std::string_view field) {
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += field;
    return;
  }
  out += '"';
  for (char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

void AppendCsvRecord(std::string& out, const std::vector<std::string>& fields) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += ',';
    AppendCsvField(out, fields[i]);
  }
  out += "\r\n";
}

std::string TidyCsvHeader() {
  std::string header;
  for (std::string_view column : kTidyColumns) header += (header.empty() ? "" : ",") + std::string(column);
  return header + "\r\n";
}

std::string TidyCsvRows(std::string_view path, const ReadResult& result) {
  std::string out;
  ForEachTidyRow(result, [&](const TidyRow& row) {
    AppendCsvRecord(out, {std::string(path), std::to_string(row.experiment), row.name, row.time, row.tilt,
                          row.temperature, std::to_string(row.element), row.symbol, row.line, row.state,
                          CsvField(row.bindingEnergy), CsvField(row.intensity), CsvField(row.energy),
                          CsvField(row.fwhm)});
  });
  return out;
}

TidyParts TidyPartsOf(const ReadResult& result) {
  TidyParts parts;
  if (result.status != ReadStatus::Read) return parts;
  const auto utf8 = [](const std::optional<std::string>& text) {
    return text ? Windows1252ToUtf8(*text) : std::string();
  };
  parts.elements = result.elements.size();
  for (const Element& element : result.elements) {
    parts.texts.push_back({Windows1252ToUtf8(element.symbol), Windows1252ToUtf8(element.line),
                           Windows1252ToUtf8(element.state)});
    parts.bindingEnergy.push_back(element.bindingEnergy);
  }
  const std::size_t rows = result.experiments.size() * parts.elements;
  parts.intensity.reserve(rows);
  parts.energy.reserve(rows);
  parts.fwhm.reserve(rows);
  for (const Experiment& experiment : result.experiments) {
    parts.labels.push_back({utf8(experiment.Label(LabelKind::Name)), utf8(experiment.Label(LabelKind::Time)),
                            utf8(experiment.Label(LabelKind::Tilt)), utf8(experiment.Label(LabelKind::Temperature))});
    for (std::size_t j = 0; j < parts.elements; ++j) {
      parts.intensity.push_back(experiment.intensity.values[j]);
      parts.energy.push_back(experiment.energy.values[j]);
      parts.fwhm.push_back(experiment.fwhm.values[j]);
    }
  }
  return parts;
}

}  // namespace orvellan
