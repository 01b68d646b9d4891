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

}  // namespace

std::optional<std::size_t> FindElementRow(const ReadResult& result, std::string_view text) {
  text = TrimBlanks(text);
  std::size_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (!text.empty() && error == std::errc() && end == text.data() + text.size()) {
    if (number >= 1 && number <= result.elements.size()) return number - 1;
    return std::nullopt;
  }
  std::vector<std::string_view> words;
  while (!text.empty()) {
    const std::size_t blank = text.find_first_of(" \t");
    words.push_back(text.substr(0, blank));
    text = blank == std::string_view::npos ? std::string_view() : TrimBlanks(text.substr(blank));
  }
  if (words.size() < 2 || words.size() > 3) return std::nullopt;
  for (std::size_t i = 0; i < result.elements.size(); ++i) {
    const Element& e = result.elements[i];
    if (EqualIgnoringCase(Windows1252ToUtf8(e.symbol), words[0]) && EqualIgnoringCase(Windows1252ToUtf8(e.line), words[1]) &&
        EqualIgnoringCase(Windows1252ToUtf8(e.state), words.size() == 3 ? words[2] : std::string_view())) {
      return i;
    }
  }
  return std::nullopt;
}

Thickness ComputeThickness(const ReadResult& result, const ThicknessOptions& options) {
  Thickness out;
  auto refuse = [&](RefusalKind kind, std::string detail = {}, double value = 0.0) {
    out.notCalculable.push_back({.kind = kind, .detail = std::move(detail), .value = value});
  };
  if (result.status != ReadStatus::Read) {
    refuse(result.status == ReadStatus::Failed ? RefusalKind::FileUnreadable : RefusalKind::FileRefused);
    return out;
  }
  const std::size_t rows = result.elements.size();
  const auto checkRow = [&](const std::optional<std::size_t>& row, const char* what) {
    if (!row) {
      refuse(RefusalKind::ThicknessInputMissing, what);
    } else if (*row >= rows) {
      refuse(RefusalKind::ThicknessRowUnknown, std::to_string(*row + 1));
    }
  };
  checkRow(options.overlayerRow, "the overlayer row");
  checkRow(options.substrateRow, "the substrate row");
  if (options.overlayerRow && options.overlayerRow == options.substrateRow && *options.overlayerRow < rows) {
    out.notCalculable.push_back({.kind = RefusalKind::ThicknessSameRow, .row = options.overlayerRow});
  }
  if (!options.attenuationLength) {
    refuse(RefusalKind::ThicknessInputMissing, "the attenuation length L");
  } else if (!(*options.attenuationLength > 0.0) || !std::isfinite(*options.attenuationLength)) {
    refuse(RefusalKind::AttenuationLengthNotPositive, {}, *options.attenuationLength);
  }
  if (!options.bulkRatio) {
    refuse(RefusalKind::ThicknessInputMissing, "the bulk ratio R\u221E");
  } else if (!(*options.bulkRatio > 0.0) || !std::isfinite(*options.bulkRatio)) {
    refuse(RefusalKind::BulkRatioNotPositive, {}, *options.bulkRatio);
  }
  if (!options.tiltIs) refuse(RefusalKind::ThicknessInputMissing, "how the Tilt label gives \u03B8");
  if (!result.labelsDeclared.tilt) refuse(RefusalKind::TiltNotDeclared);
  if (!out.notCalculable.empty()) return out;

  const std::size_t overlayer = *options.overlayerRow;
  const std::size_t substrate = *options.substrateRow;
  const double length = *options.attenuationLength;
  const double bulk = *options.bulkRatio;
  double sumXY = 0.0;
  double sumXX = 0.0;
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
      if (!intensity || experiment.intensity.NotANumber(row)) {
        refusePoint(RefusalKind::ThicknessIntensityMissing, row);
      } else if (!(*intensity > 0.0f)) {
        refusePoint(RefusalKind::ThicknessIntensityNotPositive, row, *intensity);
      }
    }
    if (!point.notCalculable.empty()) continue;
    // The file's decimals, not the single's binary expansion.
    point.ratio = ShortestDecimalValue(*experiment.intensity.values[overlayer]) /
                  ShortestDecimalValue(*experiment.intensity.values[substrate]);
    const double cosine = std::cos(point.theta * std::numbers::pi / 180.0);
    const double y = std::log1p(point.ratio / bulk);
    point.thickness = length * cosine * y;
    if (!std::isfinite(point.thickness)) {
      refusePoint(RefusalKind::OutsideComputable);
      continue;
    }
    const double x = 1.0 / cosine;
    sumXY += x * y;
    sumXX += x * x;
  }
  if (!(sumXX > 0.0)) {
    out.noFit = Refusal{.kind = RefusalKind::NoExperimentForFit};
    return out;
  }
  const double slope = sumXY / sumXX;
  out.fitSlope = slope;
  out.fitThickness = length * slope;
  double largest = 0.0;
  for (const ThicknessPoint& point : out.experiments) {
    if (point.Calculable()) largest = std::max(largest, std::abs(point.thickness - *out.fitThickness));
  }
  out.largestResidual = largest;
  return out;
}

Thickness ComputeThickness(const ReadResult& result, ThicknessOptions options, std::string_view overlayer,
                           std::string_view substrate) {
  std::vector<Refusal> unknown;
  const auto resolve = [&](std::string_view text, std::optional<std::size_t>& row) {
    if (text.empty()) return;
    row = FindElementRow(result, text);
    if (!row && result.status == ReadStatus::Read) {
      unknown.push_back({.kind = RefusalKind::ThicknessRowUnknown, .detail = std::string(text)});
      row = result.elements.size();  // answered below with the text
    }
  };
  resolve(overlayer, options.overlayerRow);
  resolve(substrate, options.substrateRow);
  Thickness thickness = ComputeThickness(result, options);
  if (!unknown.empty()) {
    std::erase_if(thickness.notCalculable, [](const Refusal& r) { return r.kind == RefusalKind::ThicknessRowUnknown; });
    thickness.notCalculable.insert(thickness.notCalculable.begin(), unknown.begin(), unknown.end());
  }
  return thickness;
}

}  // namespace orvellan
