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

// The characters of a UTF-8 text, as a fixed-pitch terminal gives them a cell each.
std::size_t Width(std::string_view text) {
  std::size_t used = 0;
  for (char c : text) used += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return used;
}

void Pad(std::string& out, const std::string& text, std::size_t width, bool right) {
  const std::size_t used = Width(text);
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
  // The viewer's table in columns, each as wide as its widest text and
  // two blanks apart: the name or number, then Tilt, θ, R and d to the
  // right, then whether it is in the mean. A row not calculable says why
  // after its Tilt.
  const TextTable table = ThicknessTable(result, thickness, separator);
  const std::size_t named = result.labelsDeclared.name ? 1 : 0;
  const std::size_t why = table.header.size() - 1;
  const auto shownName = [&](std::size_t i) {
    return result.experiments[i].labels.name ? table.rows[i][1].text : table.rows[i][0].text;
  };
  std::vector<std::size_t> widths = {Width("Experiment")};
  for (std::size_t c = 1; c <= 4; ++c) widths.push_back(Width(table.header[c + named]));
  for (std::size_t i = 0; i < table.rows.size(); ++i) {
    widths[0] = std::max(widths[0], Width(shownName(i)));
    widths[1] = std::max(widths[1], Width(table.rows[i][1 + named].text));
    if (!thickness.experiments[i].Calculable()) continue;
    for (std::size_t c = 2; c <= 4; ++c) widths[c] = std::max(widths[c], Width(table.rows[i][c + named].text));
  }
  const auto line = [&](const std::string& first, const std::vector<std::string>& numbers, const std::string& last) {
    Pad(out, first, widths[0], false);
    for (std::size_t c = 0; c < numbers.size(); ++c) {
      out += "  ";
      Pad(out, numbers[c], widths[c + 1], true);
    }
    if (!last.empty()) out += "  " + last;
    out += '\n';
  };
  out += '\n';
  const std::vector<std::string>& h = table.header;
  line("Experiment", {h[1 + named], h[2 + named], h[3 + named], h[4 + named]}, h[5 + named]);
  for (std::size_t i = 0; i < table.rows.size(); ++i) {
    const std::vector<TableCell>& row = table.rows[i];
    if (!thickness.experiments[i].Calculable()) {
      line(shownName(i), {row[1 + named].text}, "NOT CALCULABLE: " + row[why].text);
      continue;
    }
    line(shownName(i), {row[1 + named].text, row[2 + named].text, row[3 + named].text, row[4 + named].text},
         row[5 + named].text);
  }
  out += '\n';
  const std::string mean = MeanSentence(result, thickness, separator);
  if (!mean.empty()) out += mean + '\n';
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
  w.Key(NamesOf(ThicknessInput::IncludeGrazing).jsonKey);
  w.Bool(request.includeGrazing);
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
    w.Key("grazing");
    w.Bool(point.grazing);
    w.Key("in_mean");
    w.Bool(point.inMean);
    w.Key("not_calculable");
    WriteReasons(w, result, point.notCalculable);
    w.EndObject();
  }
  w.EndArray();
  w.Key("estimate");
  if (thickness.mean) {
    const ThicknessMean& mean = *thickness.mean;
    w.StartObject();
    w.Key("method");
    w.String("mean");
    w.Key("experiments");
    w.Integer(static_cast<long long>(mean.experiments));
    w.Key("thickness");
    w.Rounded(mean.thickness);
    w.Key("standard_deviation");
    w.Optional(mean.standardDeviation, JsonWriter::kRounded);
    w.Key("standard_error");
    w.Optional(mean.standardError, JsonWriter::kRounded);
    w.Key("largest_deviation");
    w.Optional(mean.largestDeviation, JsonWriter::kRounded);
    w.Key("largest_deviation_experiment");
    if (mean.largestDeviation) {
      w.Integer(static_cast<long long>(mean.largestDeviationExperiment + 1));
    } else {
      w.Null();
    }
    w.Key("angle_limit");
    if (request.includeGrazing) {
      w.Null();
    } else {
      w.Number(kGrazingLimit);
    }
    w.Key("grazing_left_out");
    w.Integer(static_cast<long long>(mean.grazingLeftOut));
    w.Key("description");
    w.String(MeanName(mean));
    w.EndObject();
  } else {
    w.Null();
  }
  w.Key("no_estimate");
  if (thickness.noMean) {
    WriteReason(w, result, *thickness.noMean);
  } else {
    w.Null();
  }
  w.EndObject();
  w.EndObject();
  out.Put('\n');
}

}  // namespace orvellan
