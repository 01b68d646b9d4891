// TITL, PARA and the six method keywords (EXCI, CROS, IMFP, ANGL, TRAN,
// CONT). The method keywords share one handler driven by their word tables.
#include <algorithm>
#include <span>

#include "common/report.h"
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
  MethodKeyword keyword;
  std::string_view reportName;
  int codeSlot;   // ParameterCode slot
  int valueSlot;  // ParameterValue slot of the Energy or Exponent argument
  std::string_view illegalWord;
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

constexpr int kMaterialClassSlot = 5;
constexpr int kFileNameSlot = 2;

constexpr MethodTable kExcitation{kExcitationMethod, "Excitation", 2, 7, "Illegal excitation code", kExcitationWords};
constexpr MethodTable kCrossSection{kCrossSectionMethod, "Cross sect.", 3, 0, "Illegal cross section set", kCrossSectionWords};
constexpr MethodTable kImfp{kImfpMethod, "IMFP", 4, 1, "Illegal IMFP method", kImfpWords};
constexpr MethodTable kAngle{kAngleMethod, "Angle", 7, 0, "Illegal angular correction method", kAngleWords};
constexpr MethodTable kTransmission{kTransmissionMethod, "Transmission", 8, 6, "Illegal transmission correction", kTransmissionWords};
constexpr MethodTable kContamination{kContaminationMethod, "Contamination", 6, 0, "Illegal contamination correction method",
                                       kContaminationWords};

const MethodWord* FindWord(std::span<const MethodWord> words, std::string_view text) {
  const std::string word = FourLetterWord(text);
  const auto found = std::find_if(words.begin(), words.end(), [&](const MethodWord& w) { return w.word == word; });
  return found == words.end() ? nullptr : &*found;
}

// Stores what field 3 carries for the word.
void TakeArgument(LineContext& line, const MethodTable& keyword, Argument argument) {
  Store& store = line.store;
  const std::string_view value = line.Field(3);
  switch (argument) {
    case Argument::None: break;
    case Argument::Energy:
      store.ParameterValue(keyword.valueSlot) = TextToSingle(value, line.separator);
      if (!(store.ParameterValue(keyword.valueSlot) > 0.0f)) line.Error("Invalid excitation energy");
      break;
    case Argument::Exponent: store.ParameterValue(keyword.valueSlot) = TextToSingle(value, line.separator); break;
    case Argument::MaterialClass: {
      const MethodWord* materialClass = FindWord(kMaterialClassWords, value);
      if (materialClass == nullptr) line.Error("Illegal IMFP material class");
      store.ParameterCode(kMaterialClassSlot) = materialClass != nullptr ? materialClass->code : 0;
      break;
    }
    case Argument::FileName: store.ParameterText(kFileNameSlot) = value; break;
  }
}

// The indented line under the keyword's line that shows field 3.
void WriteArgumentLine(LineContext& line, const MethodTable& keyword, Argument argument) {
  const Store& store = line.store;
  const std::string_view value = line.Field(3);
  switch (argument) {
    case Argument::None: break;
    case Argument::Energy:
      AddReportLine(line.Report(), 2, "Energy", value, "Value", QualifierText(store.ParameterValue(keyword.valueSlot)));
      break;
    case Argument::Exponent:
      AddReportLine(line.Report(), 2, "Exponent", value, "Value",
                    QualifierText(store.ParameterValue(keyword.valueSlot)));
      break;
    case Argument::MaterialClass:
      AddReportLine(line.Report(), 2, "Class", value, "Code", QualifierText(store.ParameterCode(kMaterialClassSlot)));
      break;
    case Argument::FileName: AddReportLine(line.Report(), 2, "File", value); break;
  }
}

void HandleMethodKeyword(LineContext& line, const MethodTable& keyword) {
  const MethodWord* word = FindWord(keyword.words, line.Field(2));
  if (word == nullptr) line.Error(keyword.illegalWord);
  const std::int16_t code = word != nullptr ? word->code : 0;
  const Argument argument = word != nullptr ? word->argument : Argument::None;
  line.store.ParameterCode(keyword.codeSlot) = code;
  line.store.Found.methods[keyword.keyword] = {std::string(line.Field(2)), std::string(line.Field(3))};
  TakeArgument(line, keyword, argument);
  AddReportLine(line.Report(), 1, keyword.reportName, line.Field(2), "Code", QualifierText(code));
  WriteArgumentLine(line, keyword, argument);
}

}  // namespace

void HandleTitle(LineContext& line) {
  line.store.ParameterText(1) = line.Field(2);
  line.store.Found.title = true;
  AddReportLine(line.Report(), 1, "TITLE", line.Field(2));
}

void HandleParameters(LineContext& line) {
  line.Report() += kLineEnd;
  AddReportLine(line.Report(), 1, "PARAMETERS", "");
  line.Report() += std::string(50, '-');
  line.Report() += kLineEnd;
}

void HandleExcitation(LineContext& line) { HandleMethodKeyword(line, kExcitation); }
void HandleCrossSection(LineContext& line) { HandleMethodKeyword(line, kCrossSection); }
void HandleImfp(LineContext& line) { HandleMethodKeyword(line, kImfp); }
void HandleAngle(LineContext& line) { HandleMethodKeyword(line, kAngle); }
void HandleTransmission(LineContext& line) { HandleMethodKeyword(line, kTransmission); }
void HandleContamination(LineContext& line) { HandleMethodKeyword(line, kContamination); }

}  // namespace orvellan
