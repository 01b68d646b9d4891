#include "report/report_sink.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <variant>

#include "report/number_columns.h"
#include "report/report_text.h"
#include "common/short_copy.h"
#include "common/text.h"

namespace orvellan {

std::size_t ReportSink::UnknownKeywords(std::span<const WordLines> words) {
  std::size_t told = 0;
  for (const WordLines& run : words) {
    for (std::size_t line = 0; line < run.lines; ++line) {
      UnknownKeyword(run.word);
      ++told;
      if (cutUntold_) return told;
    }
  }
  return told;
}

namespace {

constexpr std::string_view kElementHeader = "Line   State       B.E.     Cross    Asym.    At.W.  Val.  Ox.";

// An element row's number columns, right-aligned in their width and each
// followed by its gap.
struct ElementColumn {
  std::optional<float> Element::*single;
  std::optional<std::int16_t> Element::*integer;
  NumberPattern pattern;
  int width;
  std::string_view gap;
};

constexpr ElementColumn kElementColumns[] = {
    {&Element::bindingEnergy, nullptr, kBindingEnergyPattern, 6, "   "},
    {&Element::crossSection, nullptr, kCrossSectionPattern, 6, "    "},
    {&Element::asymmetry, nullptr, kAsymmetryPattern, 6, "   "},
    {&Element::atomicWeight, nullptr, kAtomicWeightPattern, 6, "   "},
    {nullptr, &Element::valence, kSmallIntegerPattern, 2, "   "},
    {nullptr, &Element::oxidationState, kSmallIntegerPattern, 2, kLineEnd},
};

constexpr std::string_view kLabelPlaceholder = "< - - - - - - >";
constexpr std::string_view kLabelHeader = "Name            Time            Tilt            Temperature     ";

struct ExperimentSection {
  std::string_view title;
  std::string_view headerEnd;
  NumberPattern pattern;
};

// By Quantity.
constexpr ExperimentSection kSections[] = {
    {"INTENSITY", " Intensity", kSectionPatterns[0]},
    {"ENERGY", " Energy", kSectionPatterns[1]},
    {"FWHM", " FWHM", kSectionPatterns[2]},
};

// An unknown word's report line: this, the word, blanks to 16 characters, CR LF.
constexpr std::string_view kUnknownWordLineStart = "   **********   ";

std::size_t UnknownWordLineSize(std::string_view word) {
  return kUnknownWordLineStart.size() + std::max<std::size_t>(word.size(), 16) + kLineEnd.size();
}

// A cell the file gave no value for shows as a negative value does.
constexpr double kNoValue = -1.0;

std::size_t Pad(long long n) { return n > 0 ? static_cast<std::size_t>(n) : 0; }

}  // namespace

void ReportBytes::Fixed(std::string_view text, std::size_t n) { AppendFixed(*bytes, text, n); }

void ReportBytes::Number(double value, const NumberPattern& pattern, DecimalSeparator separator, long long width) {
  AppendNumber(*bytes, value, pattern, separator, width);
}

void ReportBytes::Repeat(std::size_t from, std::size_t times) {
  const std::size_t size = bytes->size() - from;
  bytes->reserve(bytes->size() + size * times);
  // Copies doubling in size: a few appends for any number of lines.
  for (std::size_t done = size, want = size * (times + 1); done < want; done += std::min(done, want - done)) {
    bytes->append(*bytes, from, std::min(done, want - done));
  }
}

void ReportBytes::MarkCut(std::size_t limit) {
  const std::size_t lastLineEnd = std::string_view(*bytes).substr(0, limit).rfind(kLineEnd);
  kept = lastLineEnd == std::string::npos ? 0 : lastLineEnd + kLineEnd.size();
}

// One report line: style 2 indents by three blanks; name and value each fill
// 16 characters (longer ones are neither cut nor followed by a blank);
// "(qualifierName: qualifierText)" follows only when qualifierName is given.
template <typename Text>
void ReportLayout<Text>::Line(int style, std::string_view name, std::string_view value,
                              std::string_view qualifierName, std::string_view qualifierText) {
  const long long indent = style == 2 ? 3 : 0;
  if constexpr (std::is_same_v<Text, ReportBytes>) {
    // The line in blanks at once, then each text in its place: a few
    // copies a line instead of a dozen appends (a hostile file makes a
    // million such lines).
    const std::size_t nameEnd = static_cast<std::size_t>(indent) + name.size();
    const std::size_t valueAt = std::max<std::size_t>(nameEnd, 16);
    const std::size_t valueEnd = std::max<std::size_t>(valueAt + value.size(), valueAt + 16);
    const std::size_t qualifier = qualifierName.empty() ? 0 : qualifierName.size() + qualifierText.size() + 4;
    std::string& bytes = *text_.bytes;
    const std::size_t at = bytes.size();
    bytes.append(valueEnd + qualifier + kLineEnd.size(), ' ');
    char* const line = bytes.data() + at;
    // (An empty text may have no data, which memcpy may not be given.)
    if (!name.empty()) std::memcpy(line + indent, name.data(), name.size());
    if (!value.empty()) std::memcpy(line + valueAt, value.data(), value.size());
    char* end = line + valueEnd;
    if (!qualifierName.empty()) {
      *end++ = '(';
      end = std::copy(qualifierName.begin(), qualifierName.end(), end);
      *end++ = ':';
      *end++ = ' ';
      end = std::copy(qualifierText.begin(), qualifierText.end(), end);
      *end++ = ')';
    }
    std::memcpy(end, kLineEnd.data(), kLineEnd.size());
    return;
  }
  text_.Fill(Pad(indent), ' ');
  text_.Put(name);
  text_.Fill(Pad(16 - indent - static_cast<long long>(name.size())), ' ');
  text_.Put(value);
  text_.Fill(Pad(16 - static_cast<long long>(value.size())), ' ');
  if (!qualifierName.empty()) {
    text_.Put('(');
    text_.Put(qualifierName);
    text_.Put(": ");
    text_.Put(qualifierText);
    text_.Put(')');
  }
  text_.Put(kLineEnd);
}

template <typename Text>
bool ReportLayout<Text>::Room(std::size_t n) {
  if (passed_ + text_.Size() + n <= limit_) return true;
  Cut();
  return false;
}

template <typename Text>
void ReportLayout<Text>::Cut() {
  text_.MarkCut(limit_ - passed_);
  cut_ = true;
  TellCut();
}

// After each thing: whole lines only, so the cut falls on a line end.
template <typename Text>
void ReportLayout<Text>::Done() {
  if (!cut_ && passed_ + text_.Size() > limit_) Cut();
  if (cut_) text_.KeepCut();
  Pass();
}

template <typename Text>
void ReportLayout<Text>::Version(std::string_view field, float version) {
  if (cut_) return;
  Line(1, "Version", field, "Value", QualifierText(version));
  Done();
}

template <typename Text>
void ReportLayout<Text>::RefusedVersion(std::string_view magic, std::string_view field) {
  text_.Put(magic);
  text_.Put("   ");
  text_.Put(field);
  Pass();
}

template <typename Text>
void ReportLayout<Text>::Title(std::string_view title) {
  if (cut_) return;
  Line(1, "TITLE", title);
  Done();
}

template <typename Text>
void ReportLayout<Text>::ParametersHead() {
  if (cut_) return;
  text_.Put(kLineEnd);
  Line(1, "PARAMETERS", "");
  text_.Fill(50, '-');
  text_.Put(kLineEnd);
  Done();
}

template <typename Text>
void ReportLayout<Text>::Method(std::string_view name, std::string_view word, std::int16_t code) {
  if (cut_) return;
  Line(1, name, word, "Code", QualifierText(code));
  Done();
}

template <typename Text>
void ReportLayout<Text>::MethodArgument(std::string_view field, const MethodValue& value) {
  if (cut_) return;
  if (const auto* energy = std::get_if<ExcitationEnergy>(&value)) {
    Line(2, "Energy", field, "Value", QualifierText(energy->value));
  } else if (const auto* materialClass = std::get_if<MaterialClass>(&value)) {
    Line(2, "Class", field, "Code", QualifierText(CodeNumber(materialClass->code)));
  } else if (const auto* exponent = std::get_if<Exponent>(&value)) {
    Line(2, "Exponent", field, "Value", QualifierText(exponent->value));
  } else if (std::holds_alternative<TransmissionFile>(value)) {
    Line(2, "File", field);
  }
  Done();
}

template <typename Text>
void ReportLayout<Text>::Label(bool firstOfLine, std::string_view word, std::int16_t set) {
  if (cut_) return;
  Line(1, firstOfLine ? "Labels" : "", word, "Set", QualifierText(set));
  Done();
}

template <typename Text>
void ReportLayout<Text>::NoLabels() {
  if (cut_) return;
  Line(1, "Labels", "");
  Done();
}

template <typename Text>
void ReportLayout<Text>::ElementsHead() {
  if (cut_) return;
  text_.Put(kLineEnd);
  Line(1, "ELEMENTS", "");
  text_.Put(kElementHeader);
  text_.Put(kLineEnd);
  text_.Fill(65, '-');
  text_.Put(kLineEnd);
  Done();
}

template <typename Text>
void ReportLayout<Text>::ElementRow(const Element& element, DecimalSeparator separator) {
  if (cut_) return;
  text_.Fixed(element.symbol, 2);
  text_.Put(' ');
  text_.Fixed(element.line, 3);
  text_.Put(' ');
  text_.Fixed(element.state, 10);
  text_.Put(' ');
  for (const ElementColumn& column : kElementColumns) {
    const double value = column.single != nullptr ? (element.*column.single).value_or(kNoValue)
                                                  : (element.*column.integer).value_or(kNoValue);
    text_.Number(value, column.pattern, separator, column.width);
    text_.Put(column.gap);
  }
  Done();
}

template <typename Text>
void ReportLayout<Text>::ExperimentHead(Quantity quantity, bool versionOneZero, long long elementRows) {
  if (cut_) return;
  const ExperimentSection& section = kSections[static_cast<std::size_t>(quantity)];
  text_.Put(kLineEnd);
  Line(1, quantity == Quantity::Intensity && versionOneZero ? "EXPERIMENT" : section.title, "");
  text_.Put(kLabelHeader);
  text_.Put(section.headerEnd);
  text_.Put(kLineEnd);
  // Not made at all past the limit: ten thousand heads of a million rows
  // would be 90 GB of dashes.
  const auto dashes = static_cast<std::size_t>(65 + 9 * elementRows);
  if (Room(dashes)) text_.Fill(dashes, '-');
  text_.Put(kLineEnd);
  Done();
}

template <typename Text>
void ReportLayout<Text>::ExperimentRow(const Experiment& experiment, Quantity quantity, int values,
                                       DecimalSeparator separator) {
  if (cut_) return;
  for (const LabelKindNames& kind : kLabelKinds) {
    const std::optional<std::string>& label = experiment.labels.*kind.label;
    text_.Fixed(label ? std::string_view(*label) : kLabelPlaceholder, 15);
    text_.Put(' ');
  }
  const NumberPattern& pattern = kSections[static_cast<std::size_t>(quantity)].pattern;
  const ElementValues& cells = experiment.Of(quantity).values;
  text_.Numbers(std::span(cells).first(static_cast<std::size_t>(values)), kNoValue, pattern, separator, 9);
  text_.Put(kLineEnd);
  Done();
}

template <typename Text>
void ReportLayout<Text>::UnknownKeyword(std::string_view word) {
  if (cut_) return;
  Line(2, "**********", word);
  Done();
}

template <typename Text>
std::size_t ReportLayout<Text>::UnknownKeywords(std::span<const WordLines> words) {
  // Passed on in pieces of a few kilobytes, not a line at a time. A word
  // on many lines is laid out once and copied as far as whole lines fit
  // within the limit; the line after them makes the cut, as it would one
  // call a line.
  constexpr std::size_t kPiece = std::size_t{16} << 10;
  std::size_t told = 0;
  if (cut_) {
    for (const WordLines& run : words) told += run.lines;
    return told;
  }
  std::size_t piece = text_.Size();  // where the piece not yet passed on starts
  for (std::size_t next = 0; next < words.size();) {
    // Words on one line each (a file of distinct words) up to the piece's
    // end: their lines' size worked out first, then laid out into blanks
    // at once. The line that would pass the limit goes the way below.
    const std::size_t room = limit_ - std::min(passed_ + text_.Size(), limit_);
    const std::size_t pieceLeft = kPiece - std::min(text_.Size() - piece, kPiece);
    std::size_t lines = 0;
    std::size_t size = 0;
    for (; next + lines < words.size() && words[next + lines].lines == 1 && size < pieceLeft; ++lines) {
      const std::size_t lineSize = UnknownWordLineSize(words[next + lines].word);
      if (size + lineSize > room) break;
      size += lineSize;
    }
    if (lines > 0) {
      [[maybe_unused]] char* out = text_.AppendBlanks(size);
      if constexpr (std::is_same_v<Text, ReportBytes>) {
        for (const WordLines& run : words.subspan(next, lines)) {
          CopyShort(out, kUnknownWordLineStart.data(), kUnknownWordLineStart.size());
          if (!run.word.empty()) CopyShort(out + kUnknownWordLineStart.size(), run.word.data(), run.word.size());
          out += UnknownWordLineSize(run.word);
          CopyShort(out - kLineEnd.size(), kLineEnd.data(), kLineEnd.size());
        }
      }
      next += lines;
      told += lines;
      if (text_.Size() - piece >= kPiece) {
        Done();
        piece = text_.Size();
      }
      continue;
    }
    const WordLines& run = words[next++];
    for (std::size_t left = run.lines; left > 0;) {
      const std::size_t start = text_.Size();
      Line(2, "**********", run.word);
      ++told;
      --left;
      const std::size_t lineSize = text_.Size() - start;
      const std::size_t used = passed_ + text_.Size();
      if (used > limit_) {
        Done();
        return told;
      }
      if (left > 0) {
        const std::size_t more = std::min({left, (limit_ - used) / lineSize, kPiece / lineSize});
        text_.Repeat(start, more);
        told += more;
        left -= more;
      }
      if (text_.Size() - piece >= kPiece) {
        Done();
        piece = text_.Size();
      }
    }
  }
  Done();
  return told;
}

template <typename Text>
void ReportLayout<Text>::End() {
  if (cut_) return;
  text_.Put(kLineEnd);
  Line(1, "END", "");
  Done();
}

template class ReportLayout<ReportBytes>;
template class ReportLayout<ReportSize>;

void FixedPitchReport::Pass() {
  if (!writer_ || pending_.empty()) return;
  writer_(pending_);
  passed_ += pending_.size();
  pending_.clear();
}

}  // namespace orvellan
