#include "quantify/thickness.h"

#include <charconv>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "common/numbers.h"
#include "common/text.h"

namespace orvellan {

namespace {

// The tilt as a number, under either decimal mark.
std::optional<double> TiltNumber(std::string_view text) {
  text = TrimBlanks(text);
  std::string point(text);
  for (char& c : point) {
    if (c == ',') c = '.';
  }
  if (!point.empty() && point.front() == '+') point.erase(0, 1);
  double value = 0.0;
  const auto [end, error] = std::from_chars(point.data(), point.data() + point.size(), value, std::chars_format::fixed);
  if (point.empty() || error != std::errc() || end != point.data() + point.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

bool SameName(const Element& element, const ElementRowName& name) {
  return EqualIgnoringCase(Windows1252ToUtf8(element.symbol), name.symbol) &&
         EqualIgnoringCase(Windows1252ToUtf8(element.line), name.line) &&
         EqualIgnoringCase(TrimBlanks(Windows1252ToUtf8(element.state)), TrimBlanks(name.state));
}

// One core level: the symbol and line, whatever the state.
bool SameLine(const Element& a, const Element& b) {
  return EqualIgnoringCase(TrimBlanks(Windows1252ToUtf8(a.symbol)), TrimBlanks(Windows1252ToUtf8(b.symbol))) &&
         EqualIgnoringCase(TrimBlanks(Windows1252ToUtf8(a.line)), TrimBlanks(Windows1252ToUtf8(b.line)));
}

}  // namespace

ElementRowName NameOfRow(const ReadResult& result, std::size_t row) {
  const Element& element = result.elements[row];
  ElementRowName name{.symbol = Windows1252ToUtf8(element.symbol),
                      .line = Windows1252ToUtf8(element.line),
                      .state = std::string(TrimBlanks(Windows1252ToUtf8(element.state)))};
  for (std::size_t i = 0; i < row; ++i) {
    if (SameName(result.elements[i], name)) ++name.occurrence;
  }
  return name;
}

std::optional<std::size_t> FindElementRow(const ReadResult& result, const ElementRowName& name) {
  if (name.number) return *name.number < result.elements.size() ? name.number : std::nullopt;
  if (name.symbol.empty()) return std::nullopt;
  std::size_t seen = 0;
  for (std::size_t i = 0; i < result.elements.size(); ++i) {
    if (SameName(result.elements[i], name) && ++seen == name.occurrence) return i;
  }
  return std::nullopt;
}

std::optional<ElementRowName> ParseElementRowName(std::string_view text) {
  text = TrimBlanks(text);
  std::size_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (!text.empty() && error == std::errc() && end == text.data() + text.size()) {
    if (number < 1) return std::nullopt;
    return ElementRowName{.number = number - 1};
  }
  // Words between runs of spaces and tabs, so that a tab never stands for
  // an empty word.
  std::vector<std::string_view> words;
  for (std::size_t start = text.find_first_not_of(" \t"); start != std::string_view::npos;) {
    const std::size_t blank = text.find_first_of(" \t", start);
    words.push_back(text.substr(start, blank - start));
    start = blank == std::string_view::npos ? blank : text.find_first_not_of(" \t", blank);
  }
  if (words.size() < 2 || words.size() > 3) return std::nullopt;
  return ElementRowName{.symbol = std::string(words[0]),
                        .line = std::string(words[1]),
                        .state = words.size() == 3 ? std::string(words[2]) : std::string()};
}

std::string ElementRowNameText(const ElementRowName& name) {
  if (name.number) return std::to_string(*name.number + 1);
  std::string text = name.symbol + ' ' + name.line;
  if (!name.state.empty()) text += ' ' + name.state;
  if (name.occurrence > 1) text += " #" + std::to_string(name.occurrence);
  return text;
}

Thickness ComputeThickness(const ReadResult& result, const ThicknessRequest& options) {
  Thickness out;
  auto refuse = [&](RefusalKind kind, std::string detail = {}, double value = 0.0) {
    out.notCalculable.push_back({.kind = kind, .detail = std::move(detail), .value = value});
  };
  if (result.status != ReadStatus::Read) {
    refuse(result.status == ReadStatus::Failed ? RefusalKind::FileUnreadable : RefusalKind::FileRefused);
    return out;
  }
  // A name the file lacks is a reason that quotes it, so a row kept from
  // another file says why it is missing.
  const auto checkRow = [&](const ElementRowName& name, std::optional<std::size_t>& row, RefusalKind missing) {
    row = FindElementRow(result, name);
    if (!name.Given()) {
      refuse(missing);
    } else if (!row) {
      refuse(RefusalKind::ThicknessRowUnknown, ElementRowNameText(name));
    }
  };
  checkRow(options.overlayer, out.overlayerRow, RefusalKind::OverlayerRowMissing);
  checkRow(options.substrate, out.substrateRow, RefusalKind::SubstrateRowMissing);
  if (out.overlayerRow && out.overlayerRow == out.substrateRow) {
    out.notCalculable.push_back({.kind = RefusalKind::ThicknessSameRow, .row = out.overlayerRow});
  } else if (out.overlayerRow && out.substrateRow &&
             !SameLine(result.elements[*out.overlayerRow], result.elements[*out.substrateRow])) {
    out.notCalculable.push_back(
        {.kind = RefusalKind::ThicknessLinesDiffer, .row = out.substrateRow, .otherRow = out.overlayerRow});
  }
  if (!options.attenuationLength) {
    refuse(RefusalKind::AttenuationLengthMissing);
  } else if (!(*options.attenuationLength > 0.0) || !std::isfinite(*options.attenuationLength)) {
    refuse(RefusalKind::AttenuationLengthNotPositive, {}, *options.attenuationLength);
  }
  if (!options.bulkRatio) {
    refuse(RefusalKind::BulkRatioMissing);
  } else if (!(*options.bulkRatio > 0.0) || !std::isfinite(*options.bulkRatio)) {
    refuse(RefusalKind::BulkRatioNotPositive, {}, *options.bulkRatio);
  }
  if (!options.tiltIs) refuse(RefusalKind::TiltConventionMissing);
  if (!result.labelsDeclared.tilt) refuse(RefusalKind::TiltNotDeclared);
  if (!out.notCalculable.empty()) return out;

  const std::size_t overlayer = *out.overlayerRow;
  const std::size_t substrate = *out.substrateRow;
  for (const Experiment& experiment : result.experiments) {
    ThicknessPoint& point = out.experiments.emplace_back();
    const auto refusePoint = [&](RefusalKind kind, std::optional<std::size_t> row = std::nullopt, double value = 0.0,
                                 std::string detail = {}) {
      point.notCalculable.push_back({.kind = kind, .row = row, .detail = std::move(detail), .value = value});
    };
    const std::optional<std::string>& tilt = experiment.labels.tilt;
    const std::optional<double> tiltDegrees = tilt ? TiltNumber(*tilt) : std::nullopt;
    if (!tiltDegrees) {
      refusePoint(RefusalKind::TiltNotANumber, std::nullopt, 0.0, tilt.value_or(std::string()));
    } else {
      point.theta = *options.tiltIs == TiltIs::Emission ? *tiltDegrees : 90.0 - *tiltDegrees;
      if (!(point.theta >= 0.0 && point.theta < 90.0)) refusePoint(RefusalKind::EmissionAngleOutOfRange, {}, point.theta);
    }
    for (std::size_t row : {overlayer, substrate}) {
      const std::optional<float>& intensity = experiment.intensity.values[row];
      if (experiment.intensity.OutOfRange(row)) {
        refusePoint(RefusalKind::ThicknessIntensityOutOfSingleRange, row);
      } else if (!intensity || experiment.intensity.NotANumber(row)) {
        refusePoint(RefusalKind::ThicknessIntensityMissing, row);
      } else if (!(*intensity > 0.0f)) {
        refusePoint(RefusalKind::ThicknessIntensityNotPositive, row, *intensity);
      }
    }
    if (!point.notCalculable.empty()) continue;
    // The file's decimals, not the single's binary expansion.
    point.ratio = ShortestDecimalValue(*experiment.intensity.values[overlayer]) /
                  ShortestDecimalValue(*experiment.intensity.values[substrate]);
  }
  EstimateThickness(out, *options.attenuationLength, *options.bulkRatio, options.includeGrazing);
  return out;
}

void EstimateThickness(Thickness& thickness, double attenuationLength, double bulkRatio, bool includeGrazing) {
  ThicknessMean mean;
  double sum = 0.0;
  for (ThicknessPoint& point : thickness.experiments) {
    if (!point.Calculable()) continue;
    point.thickness = attenuationLength * std::cos(point.theta * std::numbers::pi / 180.0) *
                      std::log1p(point.ratio / bulkRatio);
    if (!std::isfinite(point.thickness)) {
      point.notCalculable.push_back({.kind = RefusalKind::OutsideComputable});
      continue;
    }
    point.grazing = point.theta > kGrazingLimit;
    point.inMean = !point.grazing || includeGrazing;
    if (!point.inMean) {
      ++mean.grazingLeftOut;
      continue;
    }
    ++mean.experiments;
    if (point.grazing) ++mean.grazingCounted;
    sum += point.thickness;
  }
  thickness.mean.reset();
  thickness.noMean.reset();
  if (mean.experiments == 0) {
    thickness.noMean =
        Refusal{.kind = RefusalKind::NoExperimentForMean, .value = static_cast<double>(mean.grazingLeftOut)};
    return;
  }
  const auto n = static_cast<double>(mean.experiments);
  mean.thickness = sum / n;
  if (!std::isfinite(mean.thickness)) {
    // Thicknesses near the largest double overflow their sum; each over n
    // does not.
    mean.thickness = 0.0;
    for (const ThicknessPoint& point : thickness.experiments) {
      if (point.inMean) mean.thickness += point.thickness / n;
    }
  }
  if (mean.experiments >= 2) {
    double squares = 0.0;
    double largest = -1.0;
    for (std::size_t e = 0; e < thickness.experiments.size(); ++e) {
      const ThicknessPoint& point = thickness.experiments[e];
      if (!point.inMean) continue;
      const double deviation = point.thickness - mean.thickness;
      squares += deviation * deviation;
      if (std::abs(deviation) > largest) {
        largest = std::abs(deviation);
        mean.largestDeviation = deviation;
        mean.largestDeviationExperiment = e;
      }
    }
    mean.standardDeviation = std::sqrt(squares / (n - 1.0));
    if (!std::isfinite(squares)) {
      // Their squares overflow too: summed as fractions of the largest.
      double scaled = 0.0;
      for (const ThicknessPoint& point : thickness.experiments) {
        if (!point.inMean) continue;
        const double fraction = (point.thickness - mean.thickness) / largest;
        scaled += fraction * fraction;
      }
      mean.standardDeviation = largest * std::sqrt(scaled / (n - 1.0));
    }
    mean.standardError = *mean.standardDeviation / std::sqrt(n);
  }
  thickness.mean = mean;
}

}  // namespace orvellan
