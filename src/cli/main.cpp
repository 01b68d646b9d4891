// vlxreport: the viewer's report and error list of exchange files, for
// scripts, batch checks and tests.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <clocale>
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

// What the thickness options name, before a file gives the rows.
struct ThicknessAsked {
  std::string overlayer;
  std::string substrate;
  ThicknessOptions options;
};

int ReportThickness(const std::string& path, DecimalSeparator separator, const ThicknessAsked& asked, bool json,
                    BufferedOutput& out, BufferedOutput& err) {
  return ReportReadFile(path, separator, out, err, false, [&](const ReadResult& result) {
    const Thickness thickness = ComputeThickness(result, asked.options, asked.overlayer, asked.substrate);
    ThicknessOptions shown = asked.options;
    shown.overlayerRow = asked.overlayer.empty() ? std::nullopt : FindElementRow(result, asked.overlayer);
    shown.substrateRow = asked.substrate.empty() ? std::nullopt : FindElementRow(result, asked.substrate);
    out << (json ? ThicknessJsonLine(path, result, thickness, shown)
                 : ThicknessText(result, thickness, shown, separator));
  });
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
  double angle = 0.0;
  std::string jabl;
  auto* compositionFlag = app.add_flag(
      "--composition", composition,
      "Print the atomic composition of every experiment instead of the report (see man vlxreport)");
  app.add_option("--angle", angle, "Source-analyser angle in degrees, for the angular correction REIL")
      ->check(CLI::Range(0.0, 180.0))
      ->option_text("DEG")
      ->needs(compositionFlag);
  app.add_option("--fat-exponent", compositionOptions.fatExponent, "T ~ E^X under FAT (default: -1)")
      ->check(CLI::Range(-10.0, 10.0))
      ->option_text("X")
      ->needs(compositionFlag);
  app.add_option("--jabl", jabl, "Read IMFP JABL's class word as a class of Seah & Dench 1979")
      ->check(CLI::IsMember({"seah-dench"}))
      ->option_text("seah-dench")
      ->needs(compositionFlag);
  app.add_option("--work-function", compositionOptions.workFunction,
                 "Spectrometer work function in eV (default: 0, ranges over 0 to 5)")
      ->check(CLI::Range(0.0, 100.0))
      ->option_text("EV")
      ->needs(compositionFlag);
  app.add_option("--angle-tolerance", compositionOptions.angleTolerance,
                 "How far the angle may be off, in degrees: ranges over the angle +- DEG")
      ->check(CLI::Range(0.0, 90.0))
      ->option_text("DEG")
      ->needs(compositionFlag);
  std::size_t referenceRow = 0;
  app.add_option("--reference-row", referenceRow,
                 "Element row (from 1) the sensitivity factors are relative to (default: first F 1s, else C 1s)")
      ->check(CLI::PositiveNumber)
      ->option_text("N")
      ->needs(compositionFlag);
  app.add_option("--exclude", compositionOptions.exclude, "Leave the element out of the sum (several allowed)")
      ->delimiter(',')
      ->option_text("SYMBOL")
      ->needs(compositionFlag);
  app.add_option("--ratio", compositionOptions.ratios,
                 "Give the ratio of at.%, e.g. O/Si, O+N/Si or 3/1 (element rows; several allowed)")
      ->check(CLI::Validator(
          [](std::string& text) {
            return ParseRatio(text) ? std::string() : "not a ratio: give it as O/Si, O+N/Si or 3/1";
          },
          "RATIO"))
      ->option_text("A/B")
      ->needs(compositionFlag);
  std::string formulaBase;
  app.add_option("--formula", formulaBase, "Give each experiment's formula normalised to this element")
      ->option_text("SYMBOL")
      ->needs(compositionFlag);
  bool thicknessMode = false;
  ThicknessAsked thicknessAsked;
  auto* thicknessFlag = app.add_flag(
      "--thickness", thicknessMode,
      "Print the overlayer thickness of an angle-resolved series instead of the report (see man vlxreport)");
  thicknessFlag->excludes(compositionFlag);
  thicknessFlag->excludes("--csv");
  app.add_option("--overlayer", thicknessAsked.overlayer, "The overlayer's element row: N, or \"SYMBOL LINE STATE\"")
      ->option_text("ROW")
      ->needs(thicknessFlag);
  app.add_option("--substrate", thicknessAsked.substrate, "The substrate's element row: N, or \"SYMBOL LINE STATE\"")
      ->option_text("ROW")
      ->needs(thicknessFlag);
  app.add_option("--attenuation-length", thicknessAsked.options.attenuationLength,
                 "Attenuation length of the electrons in the overlayer, in nm")
      ->option_text("NM")
      ->needs(thicknessFlag);
  app.add_option("--bulk-ratio", thicknessAsked.options.bulkRatio,
                 "Ratio of the overlayer's and the substrate's bulk intensities")
      ->option_text("R")
      ->needs(thicknessFlag);
  std::string tiltIs;
  app.add_option("--tilt-is", tiltIs, "How the Tilt label gives the emission angle")
      ->check(CLI::IsMember({"emission", "take-off"}))
      ->option_text("emission|take-off")
      ->needs(thicknessFlag);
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

  if (app.count("--angle") > 0) compositionOptions.angleDegrees = angle;
  compositionOptions.seahDenchForJabl = jabl == "seah-dench";
  if (app.count("--reference-row") > 0) compositionOptions.referenceRow = referenceRow - 1;
  if (app.count("--formula") > 0) compositionOptions.formulaBase = formulaBase;
  if (!tiltIs.empty()) thicknessAsked.options.tiltIs = tiltIs == "emission" ? TiltIs::Emission : TiltIs::TakeOff;
  const std::optional<CompositionOptions> compositionAsked =
      composition ? std::optional<CompositionOptions>(compositionOptions) : std::nullopt;
  const DecimalSeparator separator = separatorOption.empty() ? DetectDecimalSeparator() : separatorOption[0];
  BufferedOutput out(stdout);
  BufferedOutput err(stderr);
  int status = kExitClean;
  std::optional<CompositionCsvWriter> compositionCsv;
  if (csv && composition) {
    compositionCsv.emplace(compositionOptions, [&out](std::string_view part) { out << part; });
  } else if (csv) {
    out << TidyCsvHeader();
  }
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (thicknessMode) {
      if (!json && paths.size() > 1) out << (i > 0 ? "\n==> " : "==> ") << paths[i] << " <==\n";
      status = std::max(status, ReportThickness(paths[i], separator, thicknessAsked, json, out, err));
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
