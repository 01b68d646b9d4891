// TITL, PARA and the six method keywords (EXCI, CROS, IMFP, ANGL, TRAN,
// CONT). The method keywords share one handler driven by their word tables.
#include <algorithm>
#include <span>
#include <variant>

#include "common/text.h"
#include "reader/handlers.h"

namespace orvellan {

namespace {

// What a method word takes from field 3.
enum class Argument {
  None,
  Energy,         // excitation energy, must be above 0
  Exponent,       // an exponent, taken as it comes
  MaterialClass,  // IMFP material class word
  FileName,       // transmission file name
};

struct MethodWord {
  std::string_view word;  // matched against the first four characters of field 2, upper-cased
  std::int16_t code;
  Argument argument = Argument::None;
};

struct MethodTable {
  std::optional<Method> Parameters::*slot;
  std::string_view reportName;
  DiagnosticKind illegalWord;
  std::span<const MethodWord> words;
};

constexpr MethodWord kExcitationWords[] = {
    {"MG", 0}, {"AL", 1}, {"OTHE", 2, Argument::Energy}};
constexpr MethodWord kCrossSectionWords[] = {
    {"NONE", 0}, {"SCOF", 1}, {"EVAN", 2}, {"WAGN", 3}, {"NEFE", 4}};
constexpr MethodWord kImfpWords[] = {
    {"NONE", 0}, {"EXP", 2, Argument::Exponent}, {"EXPO", 2, Argument::Exponent},
    {"JABL", 4, Argument::MaterialClass}};
constexpr MethodWord kAngleWords[] = {{"NONE", 0}, {"REIL", 1}, {"EBEL", 2}};
constexpr MethodWord kTransmissionWords[] = {
    {"NONE", 0}, {"FAT", 1}, {"FRR", 2}, {"EXP", 3, Argument::Exponent}, {"EXPO", 3, Argument::Exponent},
    {"FILE", 4, Argument::FileName}};
constexpr MethodWord kContaminationWords[] = {{"NONE", 0}, {"EVAN", 1}, {"KELT", 2}};
constexpr MethodWord kMaterialClassWords[] = {{"ELEM", 0}, {"INOR", 1}, {"POLY", 2}};

constexpr MethodTable kExcitation{&Parameters::excitation, "Excitation", DiagnosticKind::IllegalExcitationCode,
                                  kExcitationWords};
constexpr MethodTable kCrossSection{&Parameters::crossSection, "Cross sect.", DiagnosticKind::IllegalCrossSectionSet,
                                    kCrossSectionWords};
constexpr MethodTable kImfp{&Parameters::imfp, "IMFP", DiagnosticKind::IllegalImfpMethod, kImfpWords};
constexpr MethodTable kAngle{&Parameters::angle, "Angle", DiagnosticKind::IllegalAngularCorrection, kAngleWords};
constexpr MethodTable kTransmission{&Parameters::transmission, "Transmission",
                                    DiagnosticKind::IllegalTransmissionCorrection, kTransmissionWords};
constexpr MethodTable kContamination{&Parameters::contamination, "Contamination",
                                     DiagnosticKind::IllegalContaminationCorrection, kContaminationWords};

const MethodWord* FindWord(std::span<const MethodWord> words, std::string_view text) {
  const std::string word = FourLetterWord(text);
  const auto found = std::find_if(words.begin(), words.end(), [&](const MethodWord& w) { return w.word == word; });
  return found == words.end() ? nullptr : &*found;
}

// What field 3 carries for the word.
MethodValue TakeArgument(LineContext& line, Argument argument) {
  const std::string_view value = line.Field(3);
  switch (argument) {
    case Argument::None: break;
    case Argument::Energy: {
      const float energy = TextToSingle(value, line.separator);
      if (!(energy > 0.0f)) line.Error(DiagnosticKind::InvalidExcitationEnergy);
      return ExcitationEnergy{energy};
    }
    case Argument::Exponent: {
      const std::optional<float> exponent = TextToSingleIfNumber(value, line.separator);
      return Exponent{exponent.value_or(0.0f), exponent.has_value()};
    }
    case Argument::MaterialClass: {
      const MethodWord* materialClass = FindWord(kMaterialClassWords, value);
      if (materialClass == nullptr) line.Error(DiagnosticKind::IllegalImfpMaterialClass);
      return MaterialClass{std::string(value), materialClass != nullptr ? materialClass->code : std::int16_t{0}};
    }
    case Argument::FileName: return TransmissionFile{std::string(value)};
  }
  return {};
}

void HandleMethodKeyword(LineContext& line, const MethodTable& keyword) {
  const MethodWord* word = FindWord(keyword.words, line.Field(2));
  if (word == nullptr) line.Error(keyword.illegalWord);
  Method method{std::string(line.Field(2)), word != nullptr ? word->code : std::int16_t{0}, {}};
  method.value = TakeArgument(line, word != nullptr ? word->argument : Argument::None);
  line.report.Method(keyword.reportName, line.Field(2), method.code);
  line.report.MethodArgument(line.Field(3), method.value);
  line.result.parameters.*keyword.slot = std::move(method);
}

}  // namespace

void HandleTitle(LineContext& line) {
  line.result.title = std::string(line.Field(2));
  line.report.Title(line.Field(2));
}

void HandleParameters(LineContext& line) { line.report.ParametersHead(); }

void HandleExcitation(LineContext& line) { HandleMethodKeyword(line, kExcitation); }
void HandleCrossSection(LineContext& line) { HandleMethodKeyword(line, kCrossSection); }
void HandleImfp(LineContext& line) { HandleMethodKeyword(line, kImfp); }
void HandleAngle(LineContext& line) { HandleMethodKeyword(line, kAngle); }
void HandleTransmission(LineContext& line) { HandleMethodKeyword(line, kTransmission); }
void HandleContamination(LineContext& line) { HandleMethodKeyword(line, kContamination); }

}  // namespace orvellan
