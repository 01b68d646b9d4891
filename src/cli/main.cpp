// vlxreport: the viewer's report and error list of exchange files, for
// scripts, batch checks and tests.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <optional>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "common/numbers.h"
#include "buffered_output.h"
#include "composition_text.h"
#include "diagnostic_lines.h"
#include "export/composition_csv.h"
#include "export/data_table.h"
#include "export/option_table.h"
#include "export/thickness_table.h"
#include "json_report.h"
#include "reader/exchange_reader.h"
#include "quantify/thickness.h"
#include "report/report_sink.h"
#include "thickness_text.h"
#include "version.h"

namespace {

using namespace orvellan;

constexpr int kExitClean = 0;
constexpr int kExitFormatErrors = 1;
constexpr int kExitRefused = 2;
constexpr int kExitUsage = 64;

int ExitStatusOf(const ReadResult& result, const DiagnosticSink& diagnostics) {
  if (result.status != ReadStatus::Read) return kExitRefused;
  return diagnostics.empty() ? kExitClean : kExitFormatErrors;
}

int ExitStatusOf(const ReadResult& result) { return ExitStatusOf(result, result.diagnostics); }

// One JSON object a line; everything about the file is in it.
int ReportFileAsJson(const std::string& path, DecimalSeparator separator,
                     const std::optional<CompositionOptions>& composition, BufferedOutput& out) {
  if (composition) {  // the composition reads the entries: the read keeps them
    const ReadResult result = ReadExchangeFile(path, separator);
    WriteFileJson(out, path, result, ComputeComposition(result, *composition));
    return ExitStatusOf(result);
  }
  const JsonFileRead read = WriteFileJsonOfFile(out, path, separator);
  if (read.status != ReadStatus::Read) return kExitRefused;
  return read.formatErrors ? kExitFormatErrors : kExitClean;
}

void WriteFailure(BufferedOutput& err, const std::string& path, const FileFailure& failure) {
  err << path << ": " << Description(failure);
  if (const auto* error = std::get_if<SystemError>(&failure)) err << " (error " << static_cast<long long>(error->number) << ')';
  err << '\n';
}

int ReportFile(const std::string& path, DecimalSeparator separator, bool crlf, BufferedOutput& out,
               BufferedOutput& err) {
  // Written as it is made, a few lines at a time: never held whole.
  FixedPitchReport report([&](std::string_view lines) {
    if (crlf) {
      out << lines;
    } else {
      out.PutWithLf(lines);
    }
  });
  // The error lines go to stderr as they are found, never kept: a file of a
  // million errors costs no memory for them. Each stream keeps its order;
  // what stdout and stderr share shows the report first as long as the
  // errors fit the buffer, else in blocks of whole lines.
  DiagnosticLineWriter errors(err, path);
  const ReadResult result = ReadExchangeFile(path, separator, &report, &errors);
  if (result.status == ReadStatus::Failed) {
    WriteFailure(err, path, *result.failure);
    return kExitRefused;
  }
  out.Flush();  // the report stands before what is left of its errors
  if (result.status != ReadStatus::Read) {
    err << path << ": " << RefusalMessage(result.status) << '\n';
    return kExitRefused;
  }
  return ExitStatusOf(result, errors);
}

// A file read for a form other than the report: its failure or refusal on
// stderr, else write(result) on stdout and the format errors on stderr, as
// in text mode. A form that needs no errors has them written as they are
// found; one that reads them (the composition) has the read keep them.
template <typename Write>
int ReportReadFile(const std::string& path, DecimalSeparator separator, BufferedOutput& out, BufferedOutput& err,
                   bool keepErrors, Write write) {
  DiagnosticLineWriter errors(err, path);
  const ReadResult result = ReadExchangeFile(path, separator, nullptr, keepErrors ? nullptr : &errors);
  if (result.status == ReadStatus::Failed) {
    WriteFailure(err, path, *result.failure);
    return kExitRefused;
  }
  if (result.status != ReadStatus::Read) {
    err << path << ": " << RefusalMessage(result.status) << '\n';
    return kExitRefused;
  }
  write(result);
  out.Flush();  // what was written stands before what is left of its errors
  if (!keepErrors) return ExitStatusOf(result, errors);
  WriteDiagnosticLines(err, path, result.diagnostics);
  return ExitStatusOf(result);
}

// Rows of the tidy CSV.
int ReportFileAsCsv(const std::string& path, DecimalSeparator separator, BufferedOutput& out,
                    BufferedOutput& err) {
  return ReportReadFile(path, separator, out, err, false,
                        [&](const ReadResult& result) { out << TidyCsvRows(path, result); });
}

// Rows of the composition's CSV.
int ReportCompositionAsCsv(const std::string& path, DecimalSeparator separator, CompositionCsvWriter& csv,
                           BufferedOutput& out, BufferedOutput& err) {
  return ReportReadFile(path, separator, out, err, true, [&](const ReadResult& result) { csv.Add(path, result); });
}

// The composition in place of the report.
int ReportComposition(const std::string& path, DecimalSeparator separator, const CompositionOptions& options,
                      BufferedOutput& out, BufferedOutput& err) {
  return ReportReadFile(path, separator, out, err, true, [&](const ReadResult& result) {
    out << CompositionText(result, ComputeComposition(result, options), separator);
  });
}

enum class ThicknessForm { Text, Json, Csv };

int ReportThickness(const std::string& path, DecimalSeparator separator, const ThicknessRequest& request,
                    ThicknessForm form, BufferedOutput& out, BufferedOutput& err) {
  return ReportReadFile(path, separator, out, err, false, [&](const ReadResult& result) {
    const Thickness thickness = ComputeThickness(result, request);
    switch (form) {
      case ThicknessForm::Text: out << ThicknessText(result, thickness, request, separator); break;
      case ThicknessForm::Json: WriteThicknessJson(out, path, result, thickness, request); break;
      case ThicknessForm::Csv: out << ThicknessCsvRows(path, result, thickness, request); break;
    }
  });
}

// A number option of the table, checked as the table says: the value the
// option will hold (CLI11's own reading of the text) must be finite and
// within the range. The words are CLI11's for a range; without one, "nan"
// and "inf", which CLI11 reads as numbers, are no finite number, and 1e400
// is out of range.
CLI::Option* AddNumber(CLI::App& app, const OptionNames& names, std::optional<double>& value) {
  CLI::Option* option =
      app.add_option(std::string(names.flag), value, std::string(names.help))->option_text(std::string(names.valueName));
  const std::optional<NumberRange> range = names.range;
  const std::string description = range ? CLI::Range(range->low, range->high).get_description() : std::string();
  option->check(CLI::Validator(
      [&names](std::string& text) -> std::string {
        double number = 0.0;
        const bool read = CLI::detail::lexical_cast(text, number);
        return NumberRefusal(names, text, read ? std::optional<double>(number) : std::nullopt);
      },
      description));
  return option;
}

CLI::Option* AddText(CLI::App& app, const OptionNames& names, std::string& value) {
  return app.add_option(std::string(names.flag), value, std::string(names.help))
      ->option_text(std::string(names.valueName));
}

// A row as --overlayer and --substrate take it.
CLI::Validator RowName() {
  return CLI::Validator(
      [](std::string& text) {
        return ParseElementRowName(text) ? std::string() : std::string(kNotARowWords);
      },
      "ROW");
}

}  // namespace

int main(int argc, char** argv) {
  // Run under the user's locale as the viewer does, so that nothing in the
  // core may lean on the C locale unnoticed.
  std::setlocale(LC_ALL, "");
  CLI::App app{
      "Reads XPS quantification exchange files (.vlx) and prints the report the Orvellan viewer\n"
      "shows. Format errors go to stderr as FILE:LINE: MESSAGE.\n"
      "Exit status: 0 no format errors, 1 format errors, 2 a file refused or not readable,\n"
      "64 bad usage; with several files the highest.",
      "vlxreport"};
  std::string separatorOption;
  bool crlf = false;
  bool json = false;
  bool csv = false;
  std::vector<std::string> paths;
  app.add_option("--decimal-separator", separatorOption,
                 "Decimal separator: . or , (default: from the user's locale)")
      ->check(CLI::IsMember({".", ","}))
      ->option_text("SEP");
  app.add_flag("--crlf", crlf, "Keep the report's CR LF line ends");
  app.add_flag("--json", json, "Print one JSON object a file, a line each, instead of the report");
  app.add_flag("--csv", csv,
               "Print one CSV table of all files, a row per experiment and element, instead of the report")
      ->excludes("--json");
  bool composition = false;
  CompositionOptions compositionOptions;
  InstrumentSettings& instrument = compositionOptions.instrument;
  std::string jabl;
  auto* compositionFlag = app.add_flag(
      "--composition", composition,
      "Print the atomic composition of every experiment instead of the report (see man vlxreport)");
  AddNumber(app, NamesOf(Option::Angle), instrument.angleDegrees)->needs(compositionFlag);
  AddNumber(app, NamesOf(Option::FatExponent), instrument.fatExponent)->needs(compositionFlag);
  AddText(app, NamesOf(Option::SeahDench), jabl)
      ->check(CLI::IsMember({std::string(kSeahDenchWord)}))
      ->needs(compositionFlag);
  AddNumber(app, NamesOf(Option::WorkFunction), instrument.workFunction)->needs(compositionFlag);
  AddNumber(app, NamesOf(Option::AngleTolerance), instrument.angleTolerance)->needs(compositionFlag);
  std::size_t referenceRow = 0;
  const OptionNames& reference = NamesOf(Option::ReferenceRow);
  app.add_option(std::string(reference.flag), referenceRow, std::string(reference.help))
      ->check(CLI::PositiveNumber)
      ->option_text(std::string(reference.valueName))
      ->needs(compositionFlag);
  const OptionNames& exclude = NamesOf(Option::Exclude);
  app.add_option(std::string(exclude.flag), compositionOptions.exclude, std::string(exclude.help))
      ->delimiter(',')
      ->option_text(std::string(exclude.valueName))
      ->needs(compositionFlag);
  const OptionNames& ratio = NamesOf(Option::Ratio);
  app.add_option(std::string(ratio.flag), compositionOptions.ratios, std::string(ratio.help))
      ->check(CLI::Validator(
          [](std::string& text) {
            return ParseRatio(text) ? std::string() : std::string(kNotARatioWords);
          },
          "RATIO"))
      ->option_text(std::string(ratio.valueName))
      ->needs(compositionFlag);
  std::string formulaBase;
  AddText(app, NamesOf(Option::Formula), formulaBase)->needs(compositionFlag);
  bool thicknessMode = false;
  ThicknessRequest thickness;
  std::string overlayer;
  std::string substrate;
  auto* thicknessFlag = app.add_flag(
      "--thickness", thicknessMode,
      "Print the overlayer thickness of an angle-resolved series instead of the report (see man vlxreport)");
  thicknessFlag->excludes(compositionFlag);
  AddText(app, NamesOf(ThicknessInput::Overlayer), overlayer)->check(RowName())->needs(thicknessFlag);
  AddText(app, NamesOf(ThicknessInput::Substrate), substrate)->check(RowName())->needs(thicknessFlag);
  AddNumber(app, NamesOf(ThicknessInput::AttenuationLength), thickness.attenuationLength)->needs(thicknessFlag);
  AddNumber(app, NamesOf(ThicknessInput::BulkRatio), thickness.bulkRatio)->needs(thicknessFlag);
  std::string tiltIs;
  AddText(app, NamesOf(ThicknessInput::TiltIs), tiltIs)
      ->check(CLI::IsMember({std::string(TiltIsWord(TiltIs::Emission)), std::string(TiltIsWord(TiltIs::TakeOff))}))
      ->needs(thicknessFlag);
  const OptionNames& grazing = NamesOf(ThicknessInput::IncludeGrazing);
  app.add_flag(std::string(grazing.flag), thickness.includeGrazing, std::string(grazing.help))->needs(thicknessFlag);
  app.add_option("FILE", paths, "Exchange files to read")->required();
  app.set_version_flag("--version", std::string("vlxreport ") + kVersionText);

  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    app.exit(e);
    return kExitUsage;
  }

  instrument.seahDenchForJabl = jabl == kSeahDenchWord;
  if (app.count(std::string(reference.flag)) > 0) compositionOptions.referenceRow = referenceRow - 1;
  if (app.count(std::string(NamesOf(Option::Formula).flag)) > 0) compositionOptions.formulaBase = formulaBase;
  thickness.tiltIs = TiltIsOfWord(tiltIs);
  thickness.overlayer = ParseElementRowName(overlayer).value_or(ElementRowName{});
  thickness.substrate = ParseElementRowName(substrate).value_or(ElementRowName{});
  const std::optional<CompositionOptions> compositionAsked =
      composition ? std::optional<CompositionOptions>(compositionOptions) : std::nullopt;
  const DecimalSeparator separator = separatorOption.empty() ? DetectDecimalSeparator() : separatorOption[0];
  BufferedOutput out(stdout);
  BufferedOutput err(stderr);
  int status = kExitClean;
  std::optional<CompositionCsvWriter> compositionCsv;
  if (csv && composition) {
    compositionCsv.emplace(compositionOptions, [&out](std::string_view part) { out << part; });
  } else if (csv && thicknessMode) {
    out << ThicknessCsvHeader();
  } else if (csv) {
    out << TidyCsvHeader();
  }
  const ThicknessForm thicknessForm = json ? ThicknessForm::Json : csv ? ThicknessForm::Csv : ThicknessForm::Text;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (thicknessMode) {
      if (thicknessForm == ThicknessForm::Text && paths.size() > 1) {
        out << (i > 0 ? "\n==> " : "==> ") << paths[i] << " <==\n";
      }
      status = std::max(status, ReportThickness(paths[i], separator, thickness, thicknessForm, out, err));
      out.Flush();
      err.Flush();
      continue;
    }
    if (json) {
      status = std::max(status, ReportFileAsJson(paths[i], separator, compositionAsked, out));
      continue;
    }
    if (csv) {
      status = std::max(status, compositionCsv ? ReportCompositionAsCsv(paths[i], separator, *compositionCsv, out, err)
                                            : ReportFileAsCsv(paths[i], separator, out, err));
      out.Flush();
      err.Flush();
      continue;
    }
    if (paths.size() > 1) out << (i > 0 ? "\n==> " : "==> ") << paths[i] << " <==\n";
    out.Flush();
    status = std::max(status, composition ? ReportComposition(paths[i], separator, compositionOptions, out, err)
                                          : ReportFile(paths[i], separator, crlf, out, err));
    err.Flush();
  }
  return status;
}
