#include "model/diagnostics.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace orvellan {

namespace {

// Each kind's stable key and the words of its message before and after its
// detail, in the order of DiagnosticKind.
struct MessageWords {
  DiagnosticKind kind;
  std::string_view key;
  std::string_view before;
  std::string_view after;
};

constexpr std::array kMessages{
    MessageWords{DiagnosticKind::UnknownKeyword, "unknown_keyword", "Unknown keyword: ", ""},
    MessageWords{DiagnosticKind::IllegalExcitationCode, "illegal_excitation_code", "Illegal excitation code", ""},
    MessageWords{DiagnosticKind::InvalidExcitationEnergy, "invalid_excitation_energy", "Invalid excitation energy", ""},
    MessageWords{DiagnosticKind::IllegalCrossSectionSet, "illegal_cross_section_set", "Illegal cross section set", ""},
    MessageWords{DiagnosticKind::IllegalImfpMethod, "illegal_imfp_method", "Illegal IMFP method", ""},
    MessageWords{DiagnosticKind::IllegalImfpMaterialClass, "illegal_imfp_material_class",
                 "Illegal IMFP material class", ""},
    MessageWords{DiagnosticKind::IllegalAngularCorrection, "illegal_angular_correction",
                 "Illegal angular correction method", ""},
    MessageWords{DiagnosticKind::IllegalTransmissionCorrection, "illegal_transmission_correction",
                 "Illegal transmission correction", ""},
    MessageWords{DiagnosticKind::IllegalContaminationCorrection, "illegal_contamination_correction",
                 "Illegal contamination correction method", ""},
    MessageWords{DiagnosticKind::IllegalLabelSet, "illegal_label_set", "Illegal label set", ""},
    MessageWords{DiagnosticKind::TooManyElements, "too_many_elements", "Too many elements", ""},
    MessageWords{DiagnosticKind::ElementSectionNotFirst, "element_section_not_first",
                 "Element section must precede experiment sections", ""},
    MessageWords{DiagnosticKind::TooManyIntensityRows, "too_many_intensity_rows",
                 "Too many experiments in INTENSITY section", ""},
    MessageWords{DiagnosticKind::TooManyEnergyRows, "too_many_energy_rows",
                 "Too many experiments in ENERGY section", ""},
    MessageWords{DiagnosticKind::TooManyFwhmRows, "too_many_fwhm_rows", "Too many experiments in FWHM section", ""},
    MessageWords{DiagnosticKind::TitleNotFound, "title_not_found", "TITLE keyword not found", ""},
    MessageWords{DiagnosticKind::ElementSectionNotFound, "element_section_not_found", "Element section not found", ""},
    MessageWords{DiagnosticKind::NoExperimentSection, "no_experiment_section",
                 "No experiment section (Intensity, Energy, FWHM) found", ""},
    MessageWords{DiagnosticKind::UnequalExperimentCounts, "unequal_experiment_counts",
                 "Number of experiments not equal in sections", ""},
    MessageWords{DiagnosticKind::EndNotFound, "end_not_found", "END keyword not found", ""},
    MessageWords{DiagnosticKind::ReportCut, "report_cut", "Report too long: cut after ", ""},
    MessageWords{DiagnosticKind::EntriesNotListed, "entries_not_listed", "", " more errors not listed"},
};

constexpr bool InKindOrder() {
  for (std::size_t i = 0; i < kMessages.size(); ++i) {
    if (static_cast<std::size_t>(kMessages[i].kind) != i) return false;
  }
  return true;
}
static_assert(InKindOrder());

}  // namespace

std::string_view DiagnosticKey(DiagnosticKind kind) { return kMessages[static_cast<std::size_t>(kind)].key; }

MessageParts PartsOf(const Diagnostic& diagnostic) {
  const MessageWords& words = kMessages[static_cast<std::size_t>(diagnostic.kind)];
  return {words.before, diagnostic.detail, words.after};
}

void AppendMessage(std::string& out, const Diagnostic& diagnostic) {
  const MessageParts parts = PartsOf(diagnostic);
  out += parts.before;
  out += parts.detail;
  out += parts.after;
}

std::string Message(const Diagnostic& diagnostic) {
  std::string message;
  AppendMessage(message, diagnostic);
  return message;
}

void DiagnosticSink::AddRun(long long firstLine, std::size_t count, DiagnosticKind kind, std::string_view detail) {
  // Add lists an entry while both limits leave room, and the entries of a
  // run are alike: the first of the run are listed, up to the first limit.
  std::size_t listed = 0;
  if (detailBytes_ <= kDetailLimit) {
    const std::size_t lineRoom = lineEntries_ < kLineEntryLimit ? kLineEntryLimit - lineEntries_ : 0;
    const std::size_t detailRoom = detail.empty() ? lineRoom : (kDetailLimit - detailBytes_) / detail.size();
    listed = std::min({count, lineRoom, detailRoom});
  }
  lineEntries_ += count;
  unlisted_ += count - listed;
  if (listed == 0) return;
  size_ += listed;
  detailBytes_ += listed * detail.size();
  TakeRun(firstLine, listed, kind, detail);
}

void DiagnosticSink::AddEach(long long firstLine, DiagnosticKind kind, std::span<const std::string_view> details) {
  // Where both limits leave room for every entry, Add would list each.
  std::size_t bytes = 0;
  for (const std::string_view detail : details) bytes += detail.size();
  if (lineEntries_ + details.size() <= kLineEntryLimit && detailBytes_ + bytes <= kDetailLimit) {
    lineEntries_ += details.size();
    size_ += details.size();
    detailBytes_ += bytes;
    TakeEach(firstLine, kind, details);
    return;
  }
  for (const std::string_view detail : details) Add(firstLine++, kind, detail);
}

void DiagnosticSink::TakeEach(long long firstLine, DiagnosticKind kind, std::span<const std::string_view> details) {
  for (const std::string_view detail : details) Take(firstLine++, kind, detail);
}

namespace {

constexpr std::size_t kLongestRun = UINT32_MAX;

}  // namespace

void Diagnostics::Take(std::optional<long long> line, DiagnosticKind kind, std::string_view detail) {
  if (kind == DiagnosticKind::EntriesNotListed) ++notListedNotes_;
  if (line) {
    TakeRun(*line, 1, kind, detail);
    return;
  }
  runs_.push_back({0, size() - 1, details_.size(), static_cast<std::uint32_t>(detail.size()), 1, kind});
  details_ += detail;
}

void Diagnostics::TakeRun(long long firstLine, std::size_t count, DiagnosticKind kind, std::string_view detail) {
  AppendRun(firstLine, count, kind, detail, size() - count);
}

void Diagnostics::TakeEach(long long firstLine, DiagnosticKind kind, std::span<const std::string_view> details) {
  if (kind == DiagnosticKind::EntriesNotListed) notListedNotes_ += details.size();
  // size() already counts the whole block.
  std::size_t index = size() - details.size();
  for (const std::string_view detail : details) AppendRun(firstLine++, 1, kind, detail, index++);
}

void Diagnostics::AppendRun(long long firstLine, std::size_t count, DiagnosticKind kind, std::string_view detail,
                            std::size_t index) {
  if (!runs_.empty()) {  // the run goes on from the last one: one detail for both
    Run& last = runs_.back();
    if (last.kind == kind && last.firstLine > 0 && last.firstLine + last.count == firstLine &&
        last.count < kLongestRun && std::string_view(details_).substr(last.detailOffset, last.detailSize) == detail) {
      const std::size_t more = std::min<std::size_t>(count, kLongestRun - last.count);
      last.count += static_cast<std::uint32_t>(more);
      firstLine += static_cast<long long>(more);
      count -= more;
      index += more;
    }
  }
  while (count > 0) {
    const std::size_t part = std::min(count, kLongestRun);
    runs_.push_back({firstLine, index, details_.size(), static_cast<std::uint32_t>(detail.size()),
                     static_cast<std::uint32_t>(part), kind});
    details_ += detail;
    firstLine += static_cast<long long>(part);
    count -= part;
    index += part;
  }
}

Diagnostic Diagnostics::At(std::size_t run, std::uint32_t step) const {
  const Run& r = runs_[run];
  const std::optional<long long> line = r.firstLine > 0 ? std::optional<long long>(r.firstLine + step) : std::nullopt;
  return {line, r.kind, std::string_view(details_).substr(r.detailOffset, r.detailSize)};
}

Diagnostic Diagnostics::operator[](std::size_t i) const {
  const auto after = std::upper_bound(runs_.begin(), runs_.end(), i,
                                      [](std::size_t index, const Run& run) { return index < run.firstIndex; });
  const auto run = static_cast<std::size_t>(after - runs_.begin()) - 1;
  return At(run, static_cast<std::uint32_t>(i - runs_[run].firstIndex));
}

bool operator==(const Diagnostics& a, const Diagnostics& b) {
  return a.size() == b.size() && a.Unlisted() == b.Unlisted() && std::equal(a.begin(), a.end(), b.begin());
}

}  // namespace orvellan
