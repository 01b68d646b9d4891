#include "json_report.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/numbers.h"
#include "common/short_copy.h"
#include "common/text.h"
#include "composition_text.h"
#include "export/composition_table.h"
#include "export/composition_words.h"
#include "export/option_table.h"
#include "json_writer.h"
#include "reader/exchange_reader.h"

namespace orvellan {

// What the streamed writer and its reference share.

// Arrays run over the elements, or further where a row held more values.
std::size_t JsonValuesWidth(const ReadResult& result) {
  std::size_t width = static_cast<std::size_t>(result.ElementCount());
  for (const Experiment& experiment : result.experiments) {
    for (const QuantityNames& quantity : kQuantities) {
      const ElementValues& values = (experiment.*quantity.cells).values;
      for (std::size_t j = width; j < values.size(); ++j) {
        if (values[j]) width = j + 1;
      }
    }
  }
  return width;
}

const char* JsonStatus(const ReadResult& result, bool anyErrors) {
  switch (result.status) {
    case ReadStatus::Read: return anyErrors ? "errors" : "ok";
    case ReadStatus::IllegalHeader:
    case ReadStatus::IllegalVersion: return "refused";
    case ReadStatus::Failed: return "unreadable";
  }
  return "unreadable";
}

std::string JsonFailureMessage(const FileFailure& failure) {
  std::string message = Description(failure);
  if (const auto* error = std::get_if<SystemError>(&failure)) {
    message += " (error " + std::to_string(error->number) + ")";
  }
  return message;
}

// The kind of the one entry a refused or unreadable file gets.
std::string_view JsonStatusKey(ReadStatus status) {
  switch (status) {
    case ReadStatus::Read: break;
    case ReadStatus::IllegalHeader: return "illegal_header";
    case ReadStatus::IllegalVersion: return "illegal_version";
    case ReadStatus::Failed: return "unreadable";
  }
  return "";
}

std::string_view JsonReferenceKey(const ReferenceRow& reference) {
  switch (reference.choice) {
    case ReferenceRow::Choice::User: return "chosen";
    case ReferenceRow::Choice::FirstF1s: return "first_f1s";
    case ReferenceRow::Choice::FirstC1s: return "first_c1s";
    case ReferenceRow::Choice::FirstRow: return "first_row";
  }
  return "first_row";
}

// The same objects, written as they are made.

namespace {

template <typename Code>
void WriteParameter(JsonWriter& w, const std::optional<Method<Code>>& method) {
  if (!method) {
    w.Null();
    return;
  }
  w.StartObject();
  w.Key("method");
  w.Text(method->word);
  w.Key("code");
  w.Integer(CodeNumber(method->code));
  if (const auto* energy = std::get_if<ExcitationEnergy>(&method->value)) {
    w.Key("energy");
    w.Single(energy->value);
  } else if (const auto* exponent = std::get_if<Exponent>(&method->value)) {
    w.Key("exponent");
    w.Single(exponent->value);
  } else if (const auto* materialClass = std::get_if<MaterialClass>(&method->value)) {
    w.Key("material_class");
    w.StartObject();
    w.Key("word");
    w.Text(materialClass->word);
    w.Key("code");
    w.Integer(CodeNumber(materialClass->code));
    w.EndObject();
  } else if (const auto* file = std::get_if<TransmissionFile>(&method->value)) {
    w.Key("file");
    w.Text(file->name);
  }
  w.EndObject();
}

void WriteElements(JsonWriter& w, const std::vector<Element>& elements) {
  w.StartArray();
  for (const Element& e : elements) {
    w.StartObject();
    w.Key("symbol");
    w.Text(e.symbol);
    w.Key("line");
    w.Text(e.line);
    w.Key("state");
    w.Text(e.state);
    w.Key("binding_energy");
    w.Optional(e.bindingEnergy);
    w.Key("cross_section");
    w.Optional(e.crossSection);
    w.Key("asymmetry");
    w.Optional(e.asymmetry);
    w.Key("atomic_weight");
    w.Optional(e.atomicWeight);
    w.Key("valence");
    w.Optional(e.valence);
    w.Key("oxidation_state");
    w.Optional(e.oxidationState);
    w.EndObject();
  }
  w.EndArray();
}

void WriteStrings(JsonWriter& w, const std::vector<std::string>& texts) {
  w.StartArray();
  for (const std::string& text : texts) w.String(text);
  w.EndArray();
}

void WriteReasons(JsonWriter& w, const ReadResult& result, const std::vector<Refusal>& refusals) {
  w.StartArray();
  for (const Refusal& refusal : refusals) w.Reason(RefusalKey(refusal.kind), RefusalText(result, refusal));
  w.EndArray();
}

void WriteOptionalNumber(JsonWriter& w, const std::optional<double>& value) { w.Optional(value); }
void WriteOptionalRounded(JsonWriter& w, const std::optional<double>& value) { w.Optional(value, JsonWriter::kRounded); }
void WriteBand(JsonWriter& w, const std::optional<Band>& band) {
  if (!band) {
    w.Null();
    return;
  }
  w.StartArray();
  w.Rounded(band->low);
  w.Rounded(band->high);
  w.EndArray();
}
void WriteReason(JsonWriter& w, const ReadResult& result, const std::optional<Refusal>& refusal) {
  if (!refusal) {
    w.Null();
    return;
  }
  w.Reason(RefusalKey(refusal->kind), RefusalText(result, *refusal));
}

void WriteSettings(JsonWriter& w, const CompositionOptions& o) {
  w.StartObject();
  for (Option option : kCompositionOptions) {
    w.Key(NamesOf(option).jsonKey);
    switch (option) {
      case Option::Angle: WriteOptionalNumber(w, o.instrument.angleDegrees); break;
      case Option::AngleTolerance: WriteOptionalNumber(w, o.instrument.angleTolerance); break;
      case Option::FatExponent: WriteOptionalNumber(w, o.instrument.fatExponent); break;
      case Option::SeahDench:
        if (o.instrument.seahDenchForJabl) {
          w.String(kSeahDenchWord);
        } else {
          w.Null();
        }
        break;
      case Option::WorkFunction: WriteOptionalNumber(w, o.instrument.workFunction); break;
      case Option::ReferenceRow:
        if (o.referenceRow) {
          w.Integer(static_cast<long long>(*o.referenceRow + 1));
        } else {
          w.Null();
        }
        break;
      case Option::Exclude: WriteStrings(w, o.exclude); break;
      case Option::Ratio: WriteStrings(w, o.ratios); break;
      case Option::Formula:
        if (o.formulaBase) {
          w.String(*o.formulaBase);
        } else {
          w.Null();
        }
        break;
    }
  }
  w.EndObject();
}

void WriteCompositionSummary(JsonWriter& w, const ReadResult& result, const Composition& composition) {
  w.StartObject();
  w.Key("factors");
  WriteStrings(w, FactorAndUnusedLines(composition));
  w.Key("not_calculable");
  WriteReasons(w, result, composition.notCalculable);
  w.Key("settings");
  WriteSettings(w, composition.options);
  w.Key("varied");
  WriteStrings(w, VariedLines(composition));
  if (composition.Calculable()) {
    w.Key("reference");
    w.StartObject();
    w.Key("row");
    if (composition.reference.row) {
      w.Integer(static_cast<long long>(*composition.reference.row + 1));
    } else {
      w.Null();
    }
    w.Key("choice");
    w.String(JsonReferenceKey(composition.reference));
    w.EndObject();
    w.Key("row_factors");
    w.StartArray();
    for (const RowFactors& f : composition.rowFactors) {
      w.StartObject();
      w.Key("kinetic_energy");
      WriteOptionalRounded(w, f.kineticEnergy);
      w.Key("cross_section");
      WriteOptionalRounded(w, f.crossSection);
      w.Key("imfp");
      WriteOptionalRounded(w, f.imfp);
      w.Key("transmission");
      WriteOptionalRounded(w, f.transmission);
      w.Key("angular");
      WriteOptionalRounded(w, f.angular);
      w.Key("sensitivity");
      WriteOptionalRounded(w, f.sensitivity);
      w.Key("no_factor");
      WriteReason(w, result, f.missing);
      w.EndObject();
    }
    w.EndArray();
    w.Key("ratios");
    w.StartArray();
    for (const RatioDefinition& r : composition.ratios) {
      w.StartObject();
      w.Key("ratio");
      w.String(r.text);
      w.Key("problem");
      if (r.Given()) {
        w.Null();
      } else {
        w.String(RatioProblemWords(r));
      }
      w.EndObject();
    }
    w.EndArray();
  }
  w.EndObject();
}

// An experiment's composition, after its values.
void WriteExperimentComposition(JsonWriter& w, const ReadResult& result, const Composition& composition,
                                std::size_t e) {
  const bool fileCalculable = composition.Calculable();
  if (!fileCalculable || e >= composition.experiments.size() || !composition.experiments[e].Calculable()) {
    w.Key("atomic_percent");
    w.Null();
    w.Key("atomic_percent_by_element");
    w.Null();
    w.Key("not_calculable");
    // A file-level refusal holds for every experiment.
    WriteReasons(w, result,
                 fileCalculable && e < composition.experiments.size() ? composition.experiments[e].notCalculable
                                                                      : composition.notCalculable);
    return;
  }
  const ExperimentComposition& shares = composition.experiments[e];
  w.Key("atomic_percent");
  w.StartArray();
  for (const auto& share : shares.atomicPercent) {
    if (share) {
      w.Rounded(*share);
    } else {
      w.Null();
    }
  }
  w.EndArray();
  w.Key("atomic_percent_by_element");
  w.StartObject();
  // As a document's member: a symbol given twice keeps its first place and
  // its last value.
  const std::vector<ElementShare>& elements = shares.elements;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    const auto same = [&](const ElementShare& other) { return other.symbol == elements[i].symbol; };
    if (std::any_of(elements.begin(), elements.begin() + static_cast<std::ptrdiff_t>(i), same)) continue;
    const auto last = std::find_if(elements.rbegin(), elements.rend(), same);
    w.Key(elements[i].symbol);
    w.Rounded(last->atomicPercent);
  }
  w.EndObject();
  w.Key("not_calculable");
  w.StartArray();
  w.EndArray();
  w.Key("range");
  w.StartArray();
  for (const auto& band : shares.band) WriteBand(w, band);
  w.EndArray();
  w.Key("range_by_element");
  w.StartObject();
  for (std::size_t i = 0; i < elements.size(); ++i) {
    const auto same = [&](const ElementShare& other) { return other.symbol == elements[i].symbol; };
    if (std::any_of(elements.begin(), elements.begin() + static_cast<std::ptrdiff_t>(i), same)) continue;
    const auto last = std::find_if(elements.rbegin(), elements.rend(), same);
    w.Key(elements[i].symbol);
    WriteBand(w, last->band);
  }
  w.EndObject();
  w.Key("ratios");
  w.StartArray();
  for (const auto& ratio : shares.ratios) {
    if (!ratio) {
      w.Null();
      continue;
    }
    w.StartObject();
    w.Key("value");
    w.Rounded(ratio->value);
    w.Key("range");
    WriteBand(w, ratio->band);
    w.EndObject();
  }
  w.EndArray();
  w.Key("formula");
  const bool formula = composition.options.formulaBase && !shares.formula.empty();
  if (formula) {
    w.String(FormulaText(shares.formula, '.'));
  } else {
    w.Null();
  }
  // Each amount's band but the base's, as the ratios'.
  w.Key("formula_range");
  if (formula) {
    w.StartObject();
    for (const FormulaPart& part : shares.formula) {
      if (&part == &shares.formula.front()) continue;
      w.Key(part.symbol);
      WriteBand(w, part.band);
    }
    w.EndObject();
  } else {
    w.Null();
  }
}

void WriteExperiments(JsonWriter& w, const ReadResult& result, const Composition* composition) {
  const std::size_t width = JsonValuesWidth(result);
  w.StartArray();
  for (std::size_t e = 0; e < result.experiments.size(); ++e) {
    const Experiment& experiment = result.experiments[e];
    w.StartObject();
    w.Key("labels");
    w.StartObject();
    for (const LabelKindNames& kind : kLabelKinds) {
      w.Key(kind.jsonKey);
      if (const std::optional<std::string>& label = experiment.labels.*kind.label) {
        w.Text(*label);
      } else {
        w.Null();
      }
    }
    w.EndObject();
    for (const QuantityNames& quantity : kQuantities) {
      w.Key(quantity.jsonKey);
      w.StartArray();
      for (std::size_t j = 0; j < width; ++j) w.Optional((experiment.*quantity.cells).values[j]);
      w.EndArray();
    }
    if (composition) WriteExperimentComposition(w, result, *composition, e);
    w.EndObject();
  }
  w.EndArray();
}

// The entries of a read, one object each. The last object written is
// kept: the next entry on the following line counts its number up in place,
// and one of the same kind escapes only its detail.
class ErrorEntries {
 public:
  explicit ErrorEntries(BufferedOutput& out) : out_(out) {}

  void Add(std::optional<long long> line, std::string_view key, std::string_view messageJson) {
    Start(line, key);
    entry_ += messageJson;
    entry_ += '}';
    messageAt_ = 0;
    Put();
  }

  void AddRun(const DiagnosticRun& run) {
    const bool next = messageAt_ > 0 && run.firstLine && run.kind == kind_ && number_ && *run.firstLine == *number_ + 1;
    if (next) {
      NextLine();
      if (run.count == 1 && PutNext(run.detail)) return;
    } else {
      Start(run.firstLine, DiagnosticKey(run.kind));
      entry_ += '"';
      entry_ += WordsOf(run.kind).before;
      messageAt_ = entry_.size();
      kind_ = run.kind;
    }
    entry_.resize(messageAt_);
    AppendJsonWindows1252Characters(entry_, run.detail);
    entry_ += WordsOf(run.kind).after;
    entry_ += std::string_view("\"}");
    Put();
    if (run.count > 1 && run.firstLine) {  // the rest of the run, their numbers counted up as they are copied
      NextLine();
      const std::size_t gained = out_.PutCounting(entry_, digitsAt_, digitsEnd_, run.count - 1);
      *number_ += run.count - 2;
      digitsEnd_ += gained;
      messageAt_ += gained;
    }
  }

 private:
  // A kind's words around its detail, escaped once: a million entries of
  // one kind each escape only their detail.
  struct Words {
    std::string before;
    std::string after;
  };
  const Words& WordsOf(DiagnosticKind kind) {
    std::optional<Words>& words = words_[static_cast<std::size_t>(kind)];
    if (!words) {
      const MessageParts parts = PartsOf({std::nullopt, kind, {}});
      words.emplace();
      AppendJsonWindows1252Characters(words->before, parts.before);
      AppendJsonWindows1252Characters(words->after, parts.after);
    }
    return *words;
  }

  // {"line":N,"kind":"KEY","message": with the digits' place noted.
  void Start(std::optional<long long> line, std::string_view key) {
    entry_ = ",{\"line\":";
    digitsAt_ = entry_.size();
    if (line) {
      char digits[24];
      entry_.append(digits, std::to_chars(digits, digits + sizeof digits, *line).ptr);
    } else {
      entry_ += "null";
    }
    number_ = line;
    digitsEnd_ = entry_.size();
    entry_ += ",\"kind\":\"";
    entry_ += key;  // a key needs no escaping
    entry_ += "\",\"message\":";
  }

  void NextLine() {
    ++*number_;
    for (std::size_t i = digitsEnd_; i-- > digitsAt_;) {
      if (entry_[i] != '9') {
        ++entry_[i];
        return;
      }
      entry_[i] = '0';
    }
    // 99...9 to 100...0: one digit more
    entry_.insert(digitsAt_, 1, '1');
    ++digitsEnd_;
    if (messageAt_ > 0) ++messageAt_;
  }

  // The entry on the line after the last one (its number counted up), of
  // its kind, with a detail that needs no escaping (the usual one of a
  // million): written straight
  // into the output from the entry's start and the kind's words. False
  // where the detail needs escaping or the entry would not fit the buffer.
  bool PutNext(std::string_view detail) {
    const std::string_view after = WordsOf(kind_).after;
    const std::size_t size = messageAt_ + detail.size() + after.size() + 2;
    if (size > BufferedOutput::Capacity()) return false;
    const std::size_t comma = written_ ? 0 : 1;
    char* out = out_.Room(size);
    char* const first = out;
    if (!CopyPlainJsonText(out + messageAt_ - comma, detail)) return false;  // nothing committed
    written_ = true;
    CopyShort(out, entry_.data() + comma, messageAt_ - comma);
    out += messageAt_ - comma;
    out += detail.size();
    CopyShort(out, after.data(), after.size());
    out += after.size();
    *out++ = '"';
    *out++ = '}';
    out_.Commit(static_cast<std::size_t>(out - first));
    entry_.resize(messageAt_);  // the detail written is not kept: the next entry puts its own
    return true;
  }

  void Put() {
    const std::string_view entry = std::string_view(entry_).substr(written_ ? 0 : 1);
    written_ = true;
    if (entry.size() <= BufferedOutput::Capacity()) {
      std::memcpy(out_.Room(entry.size()), entry.data(), entry.size());
      out_.Commit(entry.size());
    } else {
      out_ << entry;
    }
  }

  BufferedOutput& out_;
  std::string entry_;  // with the comma that parts it from the entry before, left out of the first
  std::array<std::optional<Words>, static_cast<std::size_t>(DiagnosticKind::EntriesNotListed) + 1> words_;
  std::size_t digitsAt_ = 0;
  std::size_t digitsEnd_ = 0;
  std::size_t messageAt_ = 0;  // where the detail starts; 0 while entry_ holds no message of a kind
  std::optional<long long> number_;
  DiagnosticKind kind_{};
  bool written_ = false;
};

// The entries of a second read, written as it tells them.
class ErrorEntrySink final : public DiagnosticSink {
 public:
  explicit ErrorEntrySink(ErrorEntries& entries) : entries_(entries) {}

 private:
  void Take(std::optional<long long> line, DiagnosticKind kind, std::string_view detail) override {
    entries_.AddRun({line, 1, kind, detail});
  }
  void TakeRun(long long firstLine, std::size_t count, DiagnosticKind kind, std::string_view detail) override {
    for (; count > 0; count -= std::min<std::size_t>(count, UINT32_MAX)) {
      entries_.AddRun({firstLine, static_cast<std::uint32_t>(std::min<std::size_t>(count, UINT32_MAX)), kind, detail});
      firstLine += UINT32_MAX;
    }
  }
  void TakeEach(long long firstLine, DiagnosticKind kind, std::span<const std::string_view> details) override {
    for (const std::string_view detail : details) entries_.AddRun({firstLine++, 1, kind, detail});
  }

  ErrorEntries& entries_;
};

void WriteErrors(JsonWriter& w, const ReadResult& result, const RetoldErrors* retell) {
  w.StartArray();
  switch (result.status) {
    case ReadStatus::Read: {
      ErrorEntries entries(w.Output());
      if (retell != nullptr) {
        ErrorEntrySink sink(entries);
        (*retell)(sink);
      } else {
        result.diagnostics.ForEachRun([&](const DiagnosticRun& run) { entries.AddRun(run); });
      }
      break;
    }
    case ReadStatus::IllegalHeader:
    case ReadStatus::IllegalVersion:
    case ReadStatus::Failed: {
      std::string message;
      AppendJsonString(message, result.status == ReadStatus::Failed ? JsonFailureMessage(*result.failure)
                                                                    : std::string(RefusalMessage(result.status)));
      ErrorEntries(w.Output()).Add(std::nullopt, JsonStatusKey(result.status), message);
      break;
    }
  }
  w.EndArray();
}

// The entries of the object: the read's list, or those told again.
struct ObjectErrors {
  bool any;
  const RetoldErrors* retell;
};

void WriteFile(BufferedOutput& out, const std::string& path, const ReadResult& result,
               const Composition* composition, ObjectErrors errors) {
  JsonWriter w(out);
  w.StartObject();
  w.Key("file");
  w.String(path);
  w.Key("status");
  w.String(JsonStatus(result, errors.any));
  w.Key("format_version");
  w.Optional(result.version);
  w.Key("title");
  if (result.title) {
    w.Text(*result.title);
  } else {
    w.Null();
  }
  w.Key("parameters");
  w.StartObject();
  ForEachMethod(result.parameters, [&](const ParameterKeyword& keyword, const auto& method) {
    w.Key(keyword.jsonKey);
    WriteParameter(w, method);
  });
  w.EndObject();
  w.Key("labels");
  w.StartArray();
  for (const LabelKindNames& kind : kLabelKinds) {
    if (result.labelsDeclared.*kind.declared) w.String(kind.jsonKey);
  }
  w.EndArray();
  w.Key("elements");
  WriteElements(w, result.elements);
  w.Key("experiments");
  WriteExperiments(w, result, composition);
  w.Key("element_count");
  w.Integer(result.ElementCount());
  w.Key("experiment_count");
  w.Integer(result.experimentCount);
  w.Key("errors");
  WriteErrors(w, result, errors.retell);
  if (composition) {
    w.Key("composition");
    WriteCompositionSummary(w, result, *composition);
  }
  w.EndObject();
  out << '\n';
}

}  // namespace

void WriteFileJson(BufferedOutput& out, const std::string& path, const ReadResult& result) {
  WriteFile(out, path, result, nullptr, {!result.diagnostics.empty(), nullptr});
}

void WriteFileJson(BufferedOutput& out, const std::string& path, const ReadResult& result,
                   const Composition& composition) {
  WriteFile(out, path, result, &composition, {!result.diagnostics.empty(), nullptr});
}

void WriteFileJson(BufferedOutput& out, const std::string& path, const ReadResult& result, std::size_t errors,
                   const RetoldErrors& retell) {
  WriteFile(out, path, result, nullptr, {errors > 0, &retell});
}

namespace {

// The entries of a read, kept while they take little memory; past that
// only counted.
class KeptWhileFew final : public DiagnosticSink {
 public:
  explicit KeptWhileFew(std::size_t budget) : budget_(budget) {}

  bool Kept() const { return kept_; }
  Diagnostics TakeList() { return std::move(list_); }
  // Past the budget only whether there are any matters: the second read
  // finds them all.
  bool Wanted() const override { return kept_; }

 private:
  void Take(std::optional<long long> line, DiagnosticKind kind, std::string_view detail) override {
    if (!kept_) return;
    list_.Add(line, kind, detail);
    Spent(detail.size());
  }
  void TakeRun(long long firstLine, std::size_t count, DiagnosticKind kind, std::string_view detail) override {
    if (!kept_) return;
    list_.AddRun(firstLine, count, kind, detail);
    Spent(detail.size());
  }
  // At most one more run of the list, and the detail it holds.
  void Spent(std::size_t detail) {
    spent_ += 64 + detail;
    if (spent_ <= budget_) return;
    list_ = Diagnostics();
    kept_ = false;
  }

  Diagnostics list_;
  std::size_t budget_;
  std::size_t spent_ = 0;
  bool kept_ = true;
};

}  // namespace

JsonFileRead WriteFileJsonOfFile(BufferedOutput& out, const std::string& path, DecimalSeparator separator,
                                 std::size_t keepBytes) {
  KeptWhileFew errors(keepBytes);
  ReadResult result = ReadExchangeFile(path, separator, nullptr, &errors);
  if (result.status == ReadStatus::Read && !errors.Kept()) {
    WriteFileJson(out, path, result, errors.size(),
                  [&](DiagnosticSink& again) { ReadExchangeFile(path, separator, nullptr, &again); });
  } else {
    if (result.status == ReadStatus::Read) result.diagnostics = errors.TakeList();
    WriteFileJson(out, path, result);
  }
  return {result.status, !errors.empty()};
}

namespace {

std::string WrittenLine(const std::function<void(BufferedOutput&)>& write) {
  char* bytes = nullptr;
  std::size_t size = 0;
  std::FILE* stream = open_memstream(&bytes, &size);
  if (stream == nullptr) std::abort();
  {
    BufferedOutput out(stream);
    write(out);
  }
  std::fclose(stream);
  std::string line(bytes, size);
  std::free(bytes);
  return line;
}

}  // namespace

std::string FileJsonLine(const std::string& path, const ReadResult& result, const Composition* composition) {
  return WrittenLine([&](BufferedOutput& out) {
    WriteFile(out, path, result, composition, {!result.diagnostics.empty(), nullptr});
  });
}

std::string FileJsonLine(const std::string& path, const ReadResult& result, std::size_t errors,
                         const RetoldErrors& retell) {
  return WrittenLine([&](BufferedOutput& out) { WriteFileJson(out, path, result, errors, retell); });
}

}  // namespace orvellan
