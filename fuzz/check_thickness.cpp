#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "byte_sources.h"
#include "checks.h"
#include "quantify/thickness.h"
#include "reader/exchange_reader.h"

namespace orvellan::fuzz {

namespace {

// The user's inputs come first: L and R∞ as two doubles (any bits, so
// NaN, infinities, zeros and the extremes come in), a byte for the tilt
// convention and the grazing choice, a byte each for the overlayer's and
// the substrate's row number (0: not chosen). The file follows, cut at
// this length so the read stays cheap.
constexpr std::size_t kHead = 2 * sizeof(double) + 3;
constexpr std::size_t kFileBytes = 16 * 1024;

std::optional<double> NumberAt(std::string_view bytes, std::size_t at) {
  double value = 0;
  std::memcpy(&value, bytes.data() + at, sizeof value);
  // An all-ones pattern stands for a value not given.
  static constexpr char kNone[sizeof(double)] = {-1, -1, -1, -1, -1, -1, -1, -1};
  return std::memcmp(bytes.data() + at, kNone, sizeof value) == 0 ? std::nullopt : std::optional<double>(value);
}

}  // namespace

void CheckThickness(std::string_view bytes) {
  if (bytes.size() < kHead) return;
  ThicknessRequest request;
  request.attenuationLength = NumberAt(bytes, 0);
  request.bulkRatio = NumberAt(bytes, sizeof(double));
  const auto flags = static_cast<unsigned char>(bytes[16]);
  if (flags % 3 != 0) request.tiltIs = flags % 3 == 1 ? TiltIs::Emission : TiltIs::TakeOff;
  request.includeGrazing = (flags & 0x80) != 0;
  for (const auto& [row, at] : {std::pair{&request.overlayer, 17}, std::pair{&request.substrate, 18}}) {
    const auto number = static_cast<unsigned char>(bytes[static_cast<std::size_t>(at)]);
    if (number != 0) row->number = number - 1u;
  }
  const std::string_view file = bytes.substr(kHead, kFileBytes);
  MemorySource source(file);
  const ReadResult result = ReadExchange(source, file.size() % 2 == 0 ? '.' : ',');
  const Thickness thickness = ComputeThickness(result, request);

  // What the user gave that cannot be used is always a reason.
  const auto usable = [](const std::optional<double>& v) { return v && std::isfinite(*v) && *v > 0.0; };
  if (!usable(request.attenuationLength) || !usable(request.bulkRatio) || !request.tiltIs ||
      !request.overlayer.Given() || !request.substrate.Given()) {
    Require(!thickness.Calculable(), "an input that cannot be used refuses the file");
  }
  if (!thickness.Calculable()) {
    Require(thickness.experiments.empty() && !thickness.mean && !thickness.noMean,
            "a refused file gives nothing else");
    return;
  }
  Require(thickness.experiments.size() == result.experiments.size(), "a point per experiment");
  std::size_t inMean = 0;
  std::size_t grazingCounted = 0;
  std::size_t grazingLeftOut = 0;
  double low = std::numeric_limits<double>::infinity();
  double high = -low;
  for (const ThicknessPoint& point : thickness.experiments) {
    if (!point.Calculable()) {
      Require(!point.inMean && !point.grazing, "a refused experiment is in no count");
      continue;
    }
    Require(std::isfinite(point.theta) && point.theta >= 0.0 && point.theta < 90.0, "θ within 0° to 90°");
    Require(std::isfinite(point.ratio) && point.ratio > 0.0, "R a positive number");
    Require(std::isfinite(point.thickness) && point.thickness >= 0.0, "d a number of 0 or more");
    Require(point.grazing == (point.theta > kGrazingLimit), "grazing past the limit");
    Require(point.inMean == (!point.grazing || request.includeGrazing), "in the mean as asked");
    if (point.inMean) {
      ++inMean;
      if (point.grazing) ++grazingCounted;
      low = std::min(low, point.thickness);
      high = std::max(high, point.thickness);
    } else {
      ++grazingLeftOut;
    }
  }
  Require(thickness.mean.has_value() != thickness.noMean.has_value(), "a mean or why there is none");
  if (!thickness.mean) return;
  const ThicknessMean& mean = *thickness.mean;
  Require(mean.experiments == inMean && mean.grazingCounted == grazingCounted &&
              mean.grazingLeftOut == grazingLeftOut, "the mean's counts");
  Require(std::isfinite(mean.thickness) && mean.thickness >= low * (1 - 1e-12) && mean.thickness <= high * (1 + 1e-12),
          "the mean among its experiments");
  Require(mean.standardDeviation.has_value() == (inMean >= 2) && mean.standardError.has_value() == (inMean >= 2) &&
              mean.largestDeviation.has_value() == (inMean >= 2), "a spread from two experiments on");
  if (inMean >= 2) {
    Require(std::isfinite(*mean.standardDeviation) && *mean.standardDeviation >= 0 &&
                std::isfinite(*mean.standardError) && *mean.standardError <= *mean.standardDeviation,
            "the spread a number");
    Require(std::isfinite(*mean.largestDeviation) && mean.largestDeviationExperiment < thickness.experiments.size() &&
                thickness.experiments[mean.largestDeviationExperiment].inMean, "the furthest experiment is in the mean");
  }
}

}  // namespace orvellan::fuzz
