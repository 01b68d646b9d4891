/*
 * Keeps what a comparison needs of each read file in compact form, and turns lists of such files
 * into plots and a summary table. KeepForComparison copies a file's layout, cells and composition
 * into a ComparedFile; ComparedParts lets files with equal layouts or equal refusal words share
 * one copy. MakeComparePlot and CompareSummary then match the files by row heading or by symbol,
 * and say in words why a value is lacking. Cells lie in flat arrays, experiment after experiment,
 * so whoever reads them must use the stride KeepForComparison wrote them with.
 */
#include "export/comparison.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>

#include "common/number_text.h"
#include "common/text.h"
#include "export/composition_table.h"
#include "export/composition_words.h"
#include "model/names.h"

namespace orvellan {

namespace {

// Appends the item unless an equal one is there, so the list keeps the order and the spelling of
// first appearance.
template <typename Equal>
void AddOnce(std::vector<std::string>& list, std::string_view item, Equal equal) {
  if (std::none_of(list.begin(), list.end(), [&](const std::string& s) { return equal(s, item); })) {
    list.emplace_back(item);
  }
}

bool Same(std::string_view a, std::string_view b) { return a == b; }
bool SameSymbol(std::string_view a, std::string_view b) { return EqualIgnoringCase(a, b); }

// The first element row of that heading; a second of the same heading is
// a repeat the composition refuses anyway.
std::optional<std::size_t> RowOf(const ComparedFile& file, const std::string& heading) {
  const PackedTexts& headings = file.Layout().headings;
  for (std::size_t j = 0; j < headings.size(); ++j) {
    // Headings must match to the letter, case included, while symbols match whatever their case.
    if (headings[j] == heading) return j;
  }
  return std::nullopt;
}

// The file's place of a symbol, whatever its case.
std::optional<std::size_t> SymbolOf(const ComparedFile& file, const std::string& symbol) {
  const PackedTexts& symbols = file.Layout().symbols;
  for (std::size_t k = 0; k < symbols.size(); ++k) {
    if (EqualIgnoringCase(symbols[k], symbol)) return k;
  }
  return std::nullopt;
}

bool HasSymbol(const ComparedFile& file, const std::string& symbol) { return SymbolOf(file, symbol).has_value(); }

std::string YTitle(const CompareQuantity& quantity) {
  switch (quantity.y) {
    case CompareY::Intensity: return "Intensity of " + quantity.subject;
    case CompareY::Energy: return "Peak energy (eV) of " + quantity.subject;
    case CompareY::Fwhm: return "FWHM (eV) of " + quantity.subject;
    case CompareY::AtomicPercent: return "Atomic % of " + quantity.subject;
    case CompareY::Ratio: return "Ratio " + quantity.subject;
  }
  return {};
}

// Whatever is neither Intensity nor Energy becomes Fwhm, so a composition quantity must not come
// here; MakeComparePlot calls this only outside its composition branch.
Quantity RowQuantity(CompareY y) {
  return y == CompareY::Intensity ? Quantity::Intensity : y == CompareY::Energy ? Quantity::Energy : Quantity::Fwhm;
}

// Where an experiment stands on the x axis, as PlotX has it.
std::optional<double> XOf(const ComparedFile& file, std::size_t experiment, std::optional<LabelKind> x) {
  // Without a label kind the x value is the experiment's number, counted from 1. With one, a label
  // that gives no number leaves the experiment without a place on the axis.
  if (!x) return static_cast<double>(experiment + 1);
  return LabelNumber(file.Label(experiment, *x));
}

// The percent and ratio arrays hold NaN where there is no value; this turns that marker into an
// empty optional.
std::optional<double> Known(double value) { return std::isnan(value) ? std::nullopt : std::optional<double>(value); }

// The at.% of a symbol in an experiment with a composition; none where
// none of its rows has one.
std::optional<double> SymbolPercent(const ComparedFile& file, std::size_t experiment, std::size_t symbol) {
  // Needs a calculable file and an experiment below composed: the composition pointer is not set
  // otherwise, and the array ends there.
  return Known(file.composition->percent[experiment * file.Layout().symbols.size() + symbol]);
}

// Why an element's cell is empty in a calculable experiment: its rows are
// all left out ("excluded").
std::string EmptyCellWhy(const ComparedFile& file, std::size_t experiment, std::size_t symbol, const std::string& shown) {
  const std::int8_t outcome = file.composition->leftOut[experiment * file.Layout().symbols.size() + symbol];
  // Negative is the -1 that KeepForComparison starts each cell with: no left-out row was recorded,
  // so there is nothing to explain.
  if (outcome < 0) return {};
  return shown + " left out: " + std::string(OutcomeReason(static_cast<RowOutcome>(outcome)));
}

}  // namespace

// Stores the texts end to end with only the end offset of each: "Si" and then "O" give the bytes
// "SiO" and the ends 2 and 3.
void PackedTexts::Add(std::string_view text) {
  bytes_ += text;
  ends_.push_back(static_cast<std::uint32_t>(bytes_.size()));
}

std::string_view PackedTexts::operator[](std::size_t i) const {
  // A text begins where the one before it ended. Two equal ends give back an empty text, so empty
  // entries keep their place. The index must be below size().
  const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
  return std::string_view(bytes_).substr(begin, ends_[i] - begin);
}

namespace {

constexpr std::int32_t kNoValue = -(1 << 23);  // the one 24-bit number no value is
// 8388607, applied to both signs, so that -8388608 stays free for kNoValue.
constexpr std::int32_t kMostDigits = (1 << 23) - 1;
constexpr int kMostDecimals = 6;
constexpr double kPowersOfTen[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6};

// DecimalsFor tests values with this same division that operator[] reads them with, so a value it
// accepts comes back equal.
float Decimal(std::int32_t digits, int decimals) {
  return static_cast<float>(static_cast<double>(digits) / kPowersOfTen[decimals]);
}

// The fewest decimals that give every value back exactly, or none.
std::optional<int> DecimalsFor(const std::vector<std::optional<float>>& values) {
  // One count must serve the whole list. For 284.8 and 1.25 none and one fail on 1.25, while two
  // give 28480 and 125, which divide back to both values.
  for (int decimals = 0; decimals <= kMostDecimals; ++decimals) {
    const bool exact = std::all_of(values.begin(), values.end(), [&](const std::optional<float>& value) {
      if (!value) return true;
      const double digits = std::nearbyint(static_cast<double>(*value) * kPowersOfTen[decimals]);
      // The bound is tested before the cast, so a NaN or a huge value never reaches the conversion
      // to an integer. It fails at every count of decimals, and the whole list is then kept as
      // floats.
      return std::abs(digits) <= kMostDigits && Decimal(static_cast<std::int32_t>(digits), decimals) == *value;
    });
    if (exact) return decimals;
  }
  return std::nullopt;
}

}  // namespace

// Packs the list at one width: three bytes a value when a common count of decimals gives all of
// them back, else the four bytes of each float. A decimals_ of -1 marks the float form. A list
// holding only 284.8 has one decimal, so it stores 2848 (0x0B20) as the bytes 20 0B 00.
CompactValues::CompactValues(const std::vector<std::optional<float>>& values) {
  const std::optional<int> decimals = DecimalsFor(values);
  decimals_ = decimals.value_or(-1);
  bytes_.reserve(values.size() * (decimals ? 3 : 4));
  for (const std::optional<float>& value : values) {
    std::uint32_t bits = 0;
    if (!decimals) {
      // In the float form a NaN stands for an empty cell, and operator[] reads any NaN as one.
      const float single = value.value_or(std::numeric_limits<float>::quiet_NaN());
      std::memcpy(&bits, &single, sizeof bits);
    } else {
      const std::int32_t digits =
          value ? static_cast<std::int32_t>(std::nearbyint(static_cast<double>(*value) * kPowersOfTen[*decimals])) : kNoValue;
      bits = static_cast<std::uint32_t>(digits);
    }
    // Lowest byte first, as operator[] puts them together again. The three-byte form drops the top
    // byte, which only repeats the sign: -1 is stored as FF FF FF.
    for (int b = 0; b < (decimals ? 3 : 4); ++b) bytes_.push_back(static_cast<std::uint8_t>(bits >> (8 * b)));
  }
}

std::optional<float> CompactValues::operator[](std::size_t i) const {
  const std::size_t width = decimals_ < 0 ? 4 : 3;
  std::uint32_t bits = 0;
  for (std::size_t b = 0; b < width; ++b) bits |= static_cast<std::uint32_t>(bytes_[i * width + b]) << (8 * b);
  if (decimals_ < 0) {
    float single = 0;
    std::memcpy(&single, &bits, sizeof single);
    return std::isnan(single) ? std::nullopt : std::optional<float>(single);
  }
  // The 24 bits' sign, carried into the 32.
  const std::int32_t digits = static_cast<std::int32_t>(bits << 8) >> 8;
  // The marker is stored as 00 00 80, and the shifts above make it -8388608 again, which no packed
  // value can equal.
  return digits == kNoValue ? std::nullopt : std::optional<float>(Decimal(digits, decimals_));
}

// A file that was not read has no layout. It gets a shared empty one, so callers can loop over its
// headings and symbols without testing the pointer.
const ComparedLayout& ComparedFile::Layout() const {
  static const ComparedLayout kNone;
  return layout ? *layout : kNone;
}

// The stride is the number of headings: with 3 element rows, experiment 2 and row 1, both counted
// from 0, are cell 2 * 3 + 1 = 7.
std::optional<float> ComparedFile::Value(Quantity quantity, std::size_t experiment, std::size_t row) const {
  return values[static_cast<std::size_t>(quantity)][experiment * Layout().headings.size() + row];
}

// Labels are stored for declared kinds only, in the order of kLabelKinds, so the place is found by
// counting them again in that order. With two kinds declared, the second label of experiment 1 is
// entry 1 * 2 + 1 = 3. The view points into the layout and lasts no longer than it.
std::string_view ComparedFile::Label(std::size_t experiment, LabelKind kind) const {
  const ComparedLayout& shape = Layout();
  // Without this return an undeclared kind would keep place 0 and read another kind's label.
  if (!(shape.labelsDeclared.*NamesOf(kind).declared)) return {};
  std::size_t declared = 0;
  std::size_t place = 0;
  for (const LabelKindNames& names : kLabelKinds) {
    if (!(shape.labelsDeclared.*names.declared)) continue;
    if (names.kind == kind) place = declared;
    ++declared;
  }
  return shape.labels[experiment * declared + place];
}

// Null means either a calculable experiment or a file without a composition, whose reason is in
// notCalculable instead; callers test the file first. The pointer reaches into the composition, so
// it must not outlive it.
const std::string* ComparedFile::ExperimentWhy(std::size_t experiment) const {
  if (!composition) return nullptr;
  for (const auto& [e, why] : composition->experimentsNotCalculable) {
    if (e == experiment) return &why;
  }
  return nullptr;
}

// Gives back the kept layout equal to this one, or keeps this one. The hash covers the experiment
// count and the texts but not the label flags; it only narrows the search, and the full comparison
// decides. Layouts that differ under one hash stay side by side.
std::shared_ptr<const ComparedLayout> ComparedParts::Layout(ComparedLayout layout) {
  std::size_t hash = std::hash<std::size_t>()(layout.experiments);
  for (const PackedTexts* texts : {&layout.headings, &layout.symbols, &layout.labels}) {
    for (std::size_t i = 0; i < texts->size(); ++i) hash = hash * 31 + std::hash<std::string_view>()((*texts)[i]);
  }
  // Held over both the search and the insertion, so that two threads cannot each add the same
  // layout. The hash needs no lock, as it reads only the argument.
  const std::lock_guard lock(mutex_);
  const auto [begin, end] = layouts_.equal_range(hash);
  for (auto kept = begin; kept != end; ++kept) {
    if (*kept->second == layout) return kept->second;
  }
  return layouts_.emplace(hash, std::make_shared<const ComparedLayout>(std::move(layout)))->second;
}

std::shared_ptr<const std::string> ComparedParts::Words(std::string words) {
  const std::lock_guard lock(mutex_);
  std::shared_ptr<const std::string>& kept = words_[words];
  // Null only when the lookup has just made the entry; later calls with the same words share the
  // string made here.
  if (!kept) kept = std::make_shared<const std::string>(std::move(words));
  return kept;
}

// Leaves early twice: a file that was not read keeps only its names, the reason and the ratios
// asked, and one whose composition is not calculable keeps its cells and the refusal words but no
// composition. With null parts the file gets a layout and words of its own.
ComparedFile KeepForComparison(std::string path, std::string name, const ReadResult& result,
                               const Composition& composition, std::string notRead, ComparedParts* parts) {
  ComparedFile file;
  file.path = std::move(path);
  file.name = std::move(name);
  file.notRead = std::move(notRead);
  file.read = result.status == ReadStatus::Read;
  // Set before the return for unread files, because MakeComparePlot looks for a ratio in the list
  // of every file, read or not.
  file.ratiosAsked = composition.options.ratios;
  if (!file.read) return file;
  if (result.title) file.title = Windows1252ToUtf8(*result.title);
  ComparedLayout layout;
  for (const Element& element : result.elements) layout.headings.Add(ElementHeading(element));
  const std::vector<std::string> symbols = ElementSymbols(result);
  for (const std::string& symbol : symbols) layout.symbols.Add(symbol);
  layout.experiments = result.experiments.size();
  layout.labelsDeclared = result.labelsDeclared;
  layout.numericLabels = NumericLabelKinds(result);
  for (const Experiment& experiment : result.experiments) {
    for (const LabelKindNames& names : kLabelKinds) {
      if (!result.LabelDeclared(names.kind)) continue;
      const std::optional<std::string>& label = experiment.Label(names.kind);
      // A missing label is stored as an empty text: each experiment must add one entry for each
      // declared kind, or the index in Label would slip.
      layout.labels.Add(label ? Windows1252ToUtf8(*label) : std::string());
    }
  }
  file.layout = parts != nullptr ? parts->Layout(std::move(layout)) : std::make_shared<const ComparedLayout>(std::move(layout));
  const std::size_t rows = result.elements.size();
  for (const QuantityNames& quantity : kQuantities) {
    std::vector<std::optional<float>> values;
    values.reserve(result.experiments.size() * rows);
    for (const Experiment& experiment : result.experiments) {
      const Cells& cells = experiment.Of(quantity.quantity);
      // Takes as many cells as there are elements, which is the stride Value expects, and not
      // whatever else the cells hold.
      values.insert(values.end(), cells.values.begin(), cells.values.begin() + static_cast<std::ptrdiff_t>(rows));
    }
    file.values[static_cast<std::size_t>(quantity.quantity)] = CompactValues(values);
  }

  file.calculable = composition.Calculable();
  if (!file.calculable) {
    std::string words = RefusalsWords(result, composition.notCalculable);
    file.notCalculable = parts != nullptr ? parts->Words(std::move(words))
                                          : std::make_shared<const std::string>(std::move(words));
    return file;
  }
  auto kept = std::make_shared<ComparedComposition>();
  for (const RatioDefinition& ratio : composition.ratios) kept->ratioProblems.push_back(RatioProblemWords(ratio));
  // The arrays below cover only experiments that both the read and the composition have, so
  // readers must stay below composed rather than the layout's count.
  kept->composed = std::min(result.experiments.size(), composition.experiments.size());
  const std::size_t symbolCount = symbols.size();
  const std::size_t ratioCount = composition.ratios.size();
  // Every cell starts as "no value": NaN, no band, -1 or an empty text. The loop below writes only
  // what it finds, so skipped experiments and symbols need no further care.
  kept->percent.assign(kept->composed * symbolCount, std::numeric_limits<double>::quiet_NaN());
  kept->bands.assign(kept->composed * symbolCount, std::nullopt);
  kept->leftOut.assign(kept->composed * symbolCount, -1);
  kept->ratioValues.assign(kept->composed * ratioCount, std::numeric_limits<double>::quiet_NaN());
  kept->ratioLeftOut.assign(ratioCount, std::string());
  for (std::size_t e = 0; e < kept->composed; ++e) {
    const ExperimentComposition& experiment = composition.experiments[e];
    if (!experiment.Calculable()) {
      kept->experimentsNotCalculable.emplace_back(e, RefusalsWords(result, experiment.notCalculable));
      continue;
    }
    for (std::size_t k = 0; k < symbolCount; ++k) {
      const auto share = std::find_if(experiment.elements.begin(), experiment.elements.end(),
                                      [&](const ElementShare& s) { return EqualIgnoringCase(s.symbol, symbols[k]); });
      if (share != experiment.elements.end()) {
        kept->percent[e * symbolCount + k] = share->atomicPercent;
        kept->bands[e * symbolCount + k] = share->band;
        continue;
      }
      // No share for this symbol: its first row gives the reason for them all. The row's symbol is
      // still in the file's bytes and is converted before it is compared.
      for (std::size_t j = 0; j < rows && j < experiment.outcomes.size(); ++j) {
        if (EqualIgnoringCase(Windows1252ToUtf8(result.elements[j].symbol), symbols[k])) {
          kept->leftOut[e * symbolCount + k] = static_cast<std::int8_t>(experiment.outcomes[j]);
          break;
        }
      }
    }
    for (std::size_t r = 0; r < ratioCount && r < experiment.ratios.size(); ++r) {
      if (experiment.ratios[r]) {
        kept->ratioValues[e * ratioCount + r] = experiment.ratios[r]->value;
        continue;
      }
      // A ratio without a value is explained by a term whose rows are all left out. The first such
      // term, in the earliest experiment that has one, becomes the ratio's reason for the whole
      // file.
      const RatioDefinition& ratio = composition.ratios[r];
      for (const auto* terms : {&ratio.numerator, &ratio.denominator}) {
        for (const std::vector<std::size_t>& term : *terms) {
          // The test for an empty term is needed, since all_of is true over nothing and
          // term.front() below would have no row to give.
          const bool leftOut = !term.empty() && std::all_of(term.begin(), term.end(), [&](std::size_t j) {
            return j < rows && j < experiment.outcomes.size() && experiment.outcomes[j] != RowOutcome::Included;
          });
          if (!leftOut || !kept->ratioLeftOut[r].empty()) continue;
          kept->ratioLeftOut[r] = Windows1252ToUtf8(result.elements[term.front()].symbol) + " left out: " +
                                  std::string(OutcomeReason(experiment.outcomes[term.front()]));
        }
      }
    }
  }
  file.composition = std::move(kept);
  return file;
}

ComparedFile KeepForComparison(std::string path, std::string name, const ReadResult& result,
                               const CompositionOptions& options, std::string notRead) {
  return KeepForComparison(std::move(path), std::move(name), result, ComputeComposition(result, options),
                           std::move(notRead));
}

// Names go from short to long in three passes. A file first gets its title, or its file name when
// it has none. Names that repeat get the file name added, or become the path: two files titled
// "Run" turn into "Run (a.txt)" and "Run (b.txt)". What still repeats gets the path in place of
// the file name.
std::vector<std::string> LegendNames(const std::vector<ComparedFile>& files) {
  std::vector<std::string> names;
  std::map<std::string, int> uses;
  const auto titled = [](const ComparedFile& file) { return file.Read() && file.title && !file.title->empty(); };
  for (const ComparedFile& file : files) {
    names.push_back(titled(file) ? *file.title : file.name);
    ++uses[names.back()];
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    // The counts are from the first pass and are not changed here, so all files of a repeated name
    // are renamed and not just the later ones.
    if (uses[names[i]] < 2) continue;
    names[i] = titled(files[i]) ? names[i] + " (" + files[i].name + ")" : files[i].path;
  }
  // A title shared by files of one name in different folders.
  std::map<std::string, int> again;
  for (const std::string& name : names) ++again[name];
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (again[names[i]] > 1 && names[i] != files[i].path) {
      names[i] = files[i].title.value_or(std::string()) + " (" + files[i].path + ")";
    }
  }
  return names;
}

std::vector<std::string> ComparedRowHeadings(const std::vector<ComparedFile>& files) {
  std::vector<std::string> headings;
  for (const ComparedFile& file : files) {
    if (!file.Read()) continue;
    const PackedTexts& own = file.Layout().headings;
    for (std::size_t j = 0; j < own.size(); ++j) AddOnce(headings, own[j], Same);
  }
  return headings;
}

std::vector<std::string> ComparedSymbols(const std::vector<ComparedFile>& files) {
  std::vector<std::string> symbols;
  for (const ComparedFile& file : files) {
    if (!file.Read()) continue;
    const PackedTexts& own = file.Layout().symbols;
    // "SI" in a later file joins the "Si" of an earlier one and takes its spelling.
    for (std::size_t k = 0; k < own.size(); ++k) AddOnce(symbols, own[k], SameSymbol);
  }
  return symbols;
}

namespace {

// The label kinds that every file at the places reads as numbers.
std::vector<LabelKind> KindsCommonTo(const std::vector<ComparedFile>& files, const std::vector<std::size_t>& places) {
  std::vector<LabelKind> common;
  for (std::size_t i = 0; i < places.size(); ++i) {
    const std::vector<LabelKind>& kinds = files[places[i]].Layout().numericLabels;
    if (i == 0) {
      common = kinds;
    } else {
      // The first file sets the order and each further one can only take kinds away. With no
      // places at all the list stays empty.
      std::erase_if(common, [&](LabelKind k) { return std::find(kinds.begin(), kinds.end(), k) == kinds.end(); });
    }
  }
  return common;
}

}  // namespace

std::vector<LabelKind> CommonNumericLabelKinds(const std::vector<ComparedFile>& files) {
  std::vector<std::size_t> read;
  for (std::size_t place = 0; place < files.size(); ++place) {
    if (files[place].Read()) read.push_back(place);
  }
  return KindsCommonTo(files, read);
}

std::vector<LabelKind> CommonNumericLabelKinds(const std::vector<ComparedFile>& files, const CompareQuantity& quantity) {
  // Made without a label kind, so that a file counts as soon as it has one value. Given a kind,
  // the files picked would already depend on the answer being sought.
  return KindsCommonTo(files, MakeComparePlot(files, quantity, std::nullopt).places);
}

// Counts the files that carry the row, symbol or ratio, whether or not an experiment gives a value
// for it. The count can therefore be higher than the number of series MakeComparePlot draws.
std::size_t FilesHaving(const std::vector<ComparedFile>& files, const CompareQuantity& quantity) {
  return static_cast<std::size_t>(std::count_if(files.begin(), files.end(), [&](const ComparedFile& file) {
    if (!file.Read()) return false;
    switch (quantity.y) {
      case CompareY::AtomicPercent: return HasSymbol(file, quantity.subject);
      case CompareY::Ratio:
        // A file counts for a ratio only if it has a composition, asked for that ratio and has no
        // problem noted for it; the index must lie within both lists.
        for (std::size_t r = 0; file.composition && r < file.composition->ratioProblems.size() && r < file.ratiosAsked.size(); ++r) {
          if (file.ratiosAsked[r] == quantity.subject && file.composition->ratioProblems[r].empty()) return true;
        }
        return false;
      case CompareY::Intensity:
      case CompareY::Energy:
      // The three row quantities share the heading search after the switch.
      case CompareY::Fwhm: break;
    }
    return RowOf(file, quantity.subject).has_value();
  }));
}

// Each file that was read ends in just one place: a series, lacking when it has no such row or
// symbol, or withoutValue with the reason. Files that were not read appear in none of them.
ComparePlot MakeComparePlot(const std::vector<ComparedFile>& files, const CompareQuantity& quantity,
                            std::optional<LabelKind> x) {
  ComparePlot out;
  out.plot.yTitle = YTitle(quantity);
  out.plot.xTitle = x ? std::string(LabelKindTitle(*x)) : "Experiment";
  const std::vector<std::string> names = LegendNames(files);
  std::size_t mostExperiments = 0;
  const bool composition = quantity.y == CompareY::AtomicPercent || quantity.y == CompareY::Ratio;
  std::optional<std::size_t> ratio;
  if (quantity.y == CompareY::Ratio) {
    for (const ComparedFile& file : files) {
      const auto& asked = file.ratiosAsked;
      const auto at = std::find(asked.begin(), asked.end(), quantity.subject);
      // This one position serves as the index into each file's ratios, so the files need to have
      // been composed with the same ratios in the same order.
      if (at != asked.end()) ratio = static_cast<std::size_t>(at - asked.begin());
    }
  }
  for (std::size_t f = 0; f < files.size(); ++f) {
    const ComparedFile& file = files[f];
    if (!file.Read()) continue;
    const std::size_t experiments = file.Layout().experiments;
    // Raised before the row or symbol is looked for, so the categories run to the longest file
    // read even if that file is not drawn.
    mostExperiments = std::max(mostExperiments, experiments);
    PlotData::Series series{names[f], {}, {}};
    series.points.reserve(experiments);
    if (!composition) {
      const std::optional<std::size_t> row = RowOf(file, quantity.subject);
      if (!row) {
        out.lacking.push_back(names[f]);
        continue;
      }
      for (std::size_t e = 0; e < experiments; ++e) {
        const std::optional<double> at = XOf(file, e, x);
        const std::optional<float> value = file.Value(RowQuantity(quantity.y), e, *row);
        if (at && value) series.points.emplace_back(*at, *value);
      }
      if (series.points.empty()) out.withoutValue.push_back(names[f] + ": no experiment gives a value");
    } else {
      const std::optional<std::size_t> symbol = SymbolOf(file, quantity.subject);
      if (quantity.y == CompareY::AtomicPercent && !symbol) {
        out.lacking.push_back(names[f]);
        continue;
      }
      // Must come before file.composition is used, which is set only for a calculable file.
      if (!file.calculable) {
        out.withoutValue.push_back(names[f] + ": not calculable: " + *file.notCalculable);
        continue;
      }
      const ComparedComposition& composed = *file.composition;
      const std::size_t ratios = composed.ratioProblems.size();
      // A position past the file's own ratios means it never asked for this one, and the bound is
      // tested before the entry is read.
      if (ratio && (*ratio >= ratios || !composed.ratioProblems[*ratio].empty())) {
        const std::string problem = *ratio < ratios ? composed.ratioProblems[*ratio] : std::string("not asked for");
        out.withoutValue.push_back(names[f] + ": " + problem);
        continue;
      }
      if (quantity.y == CompareY::Ratio && !ratio) {
        out.withoutValue.push_back(names[f] + ": not asked for");
        continue;
      }
      std::string firstWhy;
      std::string leftOutWhy;  // the element's rows left out, as by an exclusion
      for (std::size_t e = 0; e < composed.composed; ++e) {
        const std::string* why = file.ExperimentWhy(e);
        // Noted before the experiment is skipped, so that a file whose experiments are all refused
        // can still name the first refusal.
        if (why != nullptr && firstWhy.empty()) firstWhy = *why;
        const std::optional<double> at = XOf(file, e, x);
        if (why != nullptr) continue;
        // Reading *symbol holds here: ratio is empty only for AtomicPercent, and a file without
        // the symbol has been passed over above.
        const std::optional<double> value =
            ratio ? Known(composed.ratioValues[e * ratios + *ratio]) : SymbolPercent(file, e, *symbol);
        if (!value && leftOutWhy.empty()) {
          leftOutWhy = ratio ? composed.ratioLeftOut[*ratio] : EmptyCellWhy(file, e, *symbol, quantity.subject);
        }
        if (at && value) series.points.emplace_back(*at, *value);
      }
      // The reasons are told only when not one point came out. An element left out goes before a
      // refused experiment.
      if (series.points.empty() && !leftOutWhy.empty()) {
        out.withoutValue.push_back(names[f] + ": " + leftOutWhy);
      } else if (series.points.empty()) {
        out.withoutValue.push_back(names[f] + ": no experiment gives a value" +
                                   (firstWhy.empty() ? std::string() : " (" + firstWhy + ")"));
      }
    }
    // Pushed together, so places[i] is always the index in files of the file behind series[i].
    if (!series.points.empty()) {
      out.plot.series.push_back(std::move(series));
      out.places.push_back(f);
    }
  }
  if (!x) {
    for (std::size_t i = 0; i < mostExperiments; ++i) out.plot.categories.push_back(std::to_string(i + 1));
  }
  return out;
}

CompareSummary::CompareSummary(const std::vector<ComparedFile>& files, DecimalSeparator separator)
    : files_(files), separator_(separator), symbols_(ComparedSymbols(files)) {
  for (const LabelKindNames& names : kLabelKinds) {
    if (std::any_of(files.begin(), files.end(),
                    [&](const ComparedFile& f) { return f.Read() && f.Layout().labelsDeclared.*names.declared; })) {
      kinds_.push_back(names.kind);
    }
  }
  // Row relies on this order: three fixed columns, the labels from column 3, the symbols after
  // them and the reason last.
  header_ = {"File", "Title", "Experiment"};
  for (LabelKind kind : kinds_) header_.emplace_back(LabelKindTitle(kind));
  for (const std::string& symbol : symbols_) header_.push_back(symbol + " (at.%)");
  header_.emplace_back("Reason");
  // Running totals of rows. Files with 3 experiments, unread, and with 2 experiments give 0, 3, 4,
  // 6.
  rowsBefore_.push_back(0);
  for (const ComparedFile& file : files) {
    // A file that was not read or has no experiment still takes one row, which carries its reason.
    rowsBefore_.push_back(rowsBefore_.back() + (file.Read() ? std::max<std::size_t>(file.Layout().experiments, 1) : 1));
  }
}

std::vector<TableCell> CompareSummary::Row(std::size_t at) const {
  // The file is the last one that starts at or before the row. With the totals 0, 3, 4, 6, row 3
  // finds 4 at index 2, so it belongs to file 1 as its row 0. The row must be below the last
  // total.
  const std::size_t f =
      static_cast<std::size_t>(std::upper_bound(rowsBefore_.begin(), rowsBefore_.end(), at) - rowsBefore_.begin()) - 1;
  const ComparedFile& file = files_[f];
  const std::size_t e = at - rowsBefore_[f];
  const std::size_t columns = header_.size();
  std::vector<TableCell> row(columns);
  row[0] = file.name;
  row[1] = file.Read() && file.title ? *file.title : std::string();
  if (!file.Read()) {
    row[columns - 1] = file.notRead;
    return row;
  }
  if (file.Layout().experiments == 0) {
    row[columns - 1] = "no experiment";
    return row;
  }
  row[2] = TableCell(std::to_string(e + 1), static_cast<double>(e + 1));
  for (std::size_t k = 0; k < kinds_.size(); ++k) {
    std::string label(file.Label(e, kinds_[k]));
    // Read before the label is moved into the cell.
    const std::optional<double> number = LabelNumber(label);
    row[3 + k] = TableCell(std::move(label), number);
  }
  std::string reason = file.calculable ? std::string() : "not calculable: " + *file.notCalculable;
  // False for a refused file and for an experiment past the composed ones, and cleared below for a
  // refused experiment. The symbol loop then does not run, so its cells stay empty and only the
  // reason speaks.
  bool composed = file.calculable && e < file.composition->composed;
  if (const std::string* why = composed ? file.ExperimentWhy(e) : nullptr) {
    reason = "not calculable: " + *why;
    composed = false;
  }
  const std::size_t firstSymbol = 3 + kinds_.size();
  std::vector<std::string> leftOut;
  std::vector<std::string> absent;
  for (std::size_t s = 0; composed && s < symbols_.size(); ++s) {
    const std::optional<std::size_t> symbol = SymbolOf(file, symbols_[s]);
    if (!symbol) {
      // Symbols the file has no row of are gathered and told in one phrase, such as "no row of C,
      // N", while each symbol left out gets its own reason.
      absent.push_back(symbols_[s]);
    } else if (const std::optional<double> percent = SymbolPercent(file, e, *symbol)) {
      const std::optional<Band>& band = file.composition->bands[e * file.Layout().symbols.size() + *symbol];
      row[firstSymbol + s] = ValueWithBandCell(*percent, band, number_style::kPercent, separator_);
    } else {
      leftOut.push_back(EmptyCellWhy(file, e, *symbol, symbols_[s]));
    }
  }
  for (const std::string& why : leftOut) reason += (reason.empty() ? "" : "; ") + why;
  for (std::size_t a = 0; a < absent.size(); ++a) {
    reason += (a == 0 ? (reason.empty() ? "no row of " : "; no row of ") : ", ") + absent[a];
  }
  row[columns - 1] = std::move(reason);
  return row;
}

// Takes each row from CompareSummary, so the whole table and a caller that asks for single rows
// show the same cells.
TextTable CompareSummaryTable(const std::vector<ComparedFile>& files, DecimalSeparator separator) {
  const CompareSummary summary(files, separator);
  TextTable table;
  table.header = summary.Header();
  for (std::size_t r = 0; r < summary.RowCount(); ++r) table.rows.push_back(summary.Row(r));
  return table;
}

}  // namespace orvellan
