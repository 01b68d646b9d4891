#include "thickness_text.h"

#include <algorithm>

#include "common/number_text.h"
#include "common/text.h"
#include "composition_text.h"
#include "export/composition_words.h"
#include "export/option_table.h"
#include "export/thickness_table.h"
#include "json_writer.h"

namespace orvellan {

namespace {

// The row a name picks, or the name as given and that this file lacks it.
std::string RowShown(const ReadResult& result, const ElementRowName& name, const std::optional<std::size_t>& row) {
  if (row) return RowName(result, row);
  if (!name.Given()) return "not given";
  return QuotedWord(ElementRowNameText(name)) + " (not in this file)";
}

void Pad(std::string& out, const std::string& text, std::size_t width, bool right) {
  std::size_t used = 0;
  for (char c : text) used += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  if (right && used < width) out.append(width - used, ' ');
  out += text;
  if (!right && used < width) out.append(width - used, ' ');
}

void WriteReason(JsonWriter& w, const ReadResult& result, const Refusal& refusal) {
  w.Reason(RefusalKey(refusal.kind), RefusalWords(result, refusal));
}

void WriteReasons(JsonWriter& w, const ReadResult& result, const std::vector<Refusal>& refusals) {
  w.StartArray();
  for (const Refusal& refusal : refusals) WriteReason(w, result, refusal);
  w.EndArray();
}

void WriteRow(JsonWriter& w, const std::optional<std::size_t>& row) {
  if (row) {
    w.Integer(static_cast<long long>(*row + 1));
  } else {
    w.Null();
  }
}

}  // namespace

std::string ThicknessText(const ReadResult& result, const Thickness& thickness, const ThicknessRequest& request,
                          DecimalSeparator separator) {
  const auto given = [&](const std::optional<double>& value, const char* unit) {
    return value ? NumberText(*value, number_style::kFileValue, separator) + unit : std::string("not given");
  };
  std::string out = "THICKNESS (nm)\n";
  out += "Model     " + ThicknessModelSentence() + '\n';
  out += "Overlayer " + RowShown(result, request.overlayer, thickness.overlayerRow) + '\n';
  out += "Substrate " + RowShown(result, request.substrate, thickness.substrateRow) + '\n';
  out += "L         " + given(request.attenuationLength, " nm") + '\n';
  out += "R\u221E        " + given(request.bulkRatio, "") + '\n';
  out += "Angle     " + TiltConventionWords(request.tiltIs) + '\n';
  if (!thickness.Calculable()) {
    out += "NOT CALCULABLE\n";
    for (const Refusal& refusal : thickness.notCalculable) out += "- " + RefusalText(result, refusal) + '\n';
    return out;
  }
  // The viewer's table, laid out in columns: θ, R and d as it shows them.
  const TextTable table = ThicknessTable(result, thickness, separator);
  const std::size_t named = result.labelsDeclared.name ? 1 : 0;
  std::size_t nameWidth = 10;
  for (const Experiment& e : result.experiments) {
    nameWidth = std::max(nameWidth, e.labels.name ? Windows1252ToUtf8(*e.labels.name).size() + 2 : 0);
  }
  out += '\n';
  Pad(out, "Experiment", nameWidth, false);
  out += "  Tilt     \u03B8 (\u00B0)       R   d (nm)\n";
  for (std::size_t i = 0; i < table.rows.size(); ++i) {
    const std::vector<TableCell>& row = table.rows[i];
    const Experiment& experiment = result.experiments[i];
    Pad(out, experiment.labels.name ? row[1].text : row[0].text, nameWidth, false);
    Pad(out, row[1 + named].text, 6, true);
    if (!thickness.experiments[i].Calculable()) {
      out += "   NOT CALCULABLE: " + row.back().text + '\n';
      continue;
    }
    Pad(out, row[2 + named].text, 9, true);
    Pad(out, row[3 + named].text, 8, true);
    Pad(out, row[4 + named].text, 9, true);
    out += '\n';
  }
  out += '\n';
  const std::string fit = FitSentence(result, thickness, separator);
  if (!fit.empty()) out += fit + '\n';
  return out;
}

void WriteThicknessJson(BufferedOutput& out, const std::string& path, const ReadResult& result,
                        const Thickness& thickness, const ThicknessRequest& request) {
  JsonWriter w(out);
  w.StartObject();
  w.Key("file");
  w.String(path);
  w.Key("thickness");
  w.StartObject();
  w.Key("inputs");
  w.StartObject();
  w.Key(NamesOf(ThicknessInput::Overlayer).jsonKey);
  WriteRow(w, thickness.overlayerRow);
  w.Key(NamesOf(ThicknessInput::Substrate).jsonKey);
  WriteRow(w, thickness.substrateRow);
  w.Key(NamesOf(ThicknessInput::AttenuationLength).jsonKey);
  w.Optional(request.attenuationLength);
  w.Key(NamesOf(ThicknessInput::BulkRatio).jsonKey);
  w.Optional(request.bulkRatio);
  w.Key(NamesOf(ThicknessInput::TiltIs).jsonKey);
  if (request.tiltIs) {
    w.String(TiltIsWord(*request.tiltIs));
  } else {
    w.Null();
  }
  w.EndObject();
  w.Key("not_calculable");
  WriteReasons(w, result, thickness.notCalculable);
  w.Key("experiments");
  w.StartArray();
  for (const ThicknessPoint& point : thickness.experiments) {
    w.StartObject();
    w.Key("theta");
    w.Optional(point.Calculable() ? std::optional(point.theta) : std::nullopt, JsonWriter::kRounded);
    w.Key("ratio");
    w.Optional(point.Calculable() ? std::optional(point.ratio) : std::nullopt);
    w.Key("thickness");
    w.Optional(point.Calculable() ? std::optional(point.thickness) : std::nullopt, JsonWriter::kRounded);
    w.Key("not_calculable");
    WriteReasons(w, result, point.notCalculable);
    w.EndObject();
  }
  w.EndArray();
  w.Key("fit");
  if (thickness.fitThickness) {
    w.StartObject();
    w.Key("thickness");
    w.Rounded(*thickness.fitThickness);
    w.Key("largest_residual");
    w.Rounded(thickness.largestResidual.value_or(0.0));
    w.EndObject();
  } else {
    w.Null();
  }
  w.Key("no_fit");
  if (thickness.noFit) {
    WriteReason(w, result, *thickness.noFit);
  } else {
    w.Null();
  }
  w.EndObject();
  w.EndObject();
  out.Put('\n');
}

}  // namespace orvellan
