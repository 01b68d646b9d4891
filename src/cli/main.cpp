// vlxreport: the viewer's report and error list of exchange files, for
// scripts, batch checks and tests.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "common/numbers.h"
#include "json_report.h"
#include "reader/exchange_reader.h"
#include "version.h"

namespace {

using namespace orvellan;

constexpr int kExitClean = 0;
constexpr int kExitFormatErrors = 1;
constexpr int kExitRefused = 2;
constexpr int kExitUsage = 64;

void Write(std::FILE* stream, std::string_view text) { std::fwrite(text.data(), 1, text.size(), stream); }

// Every CR LF becomes LF; lone CRs stay.
std::string WithLfLineEnds(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t crlf = text.find("\r\n", start);
    if (crlf == std::string_view::npos) {
      out.append(text.substr(start));
      break;
    }
    out.append(text.substr(start, crlf - start));
    out += '\n';
    start = crlf + 2;
  }
  return out;
}

std::string_view WithoutTrailingBlanks(std::string_view text) {
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

int ExitStatusOf(const ReadOutcome& outcome, const ErrorLog& errors) {
  if (outcome.status != ReadStatus::Read) return kExitRefused;
  return errors.Empty() ? kExitClean : kExitFormatErrors;
}

// One JSON object a line; everything about the file is in it.
int ReportFileAsJson(const std::string& path, Store& store, ErrorLog& errors, DecimalSeparator separator) {
  const ReadOutcome outcome = ReadExchangeFile(path, store, errors, separator);
  const std::string line =
      FileJson(path, outcome, store, errors).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  Write(stdout, line + "\n");
  return ExitStatusOf(outcome, errors);
}

int ReportFile(const std::string& path, Store& store, ErrorLog& errors, DecimalSeparator separator,
               bool crlf) {
  const ReadOutcome outcome = ReadExchangeFile(path, store, errors, separator);
  if (outcome.status == ReadStatus::Failed) {
    Write(stderr, path + ": " + outcome.failure.description + " (error " +
                      std::to_string(outcome.failure.number) + ")\n");
    return kExitRefused;
  }
  Write(stdout, crlf ? std::string_view(store.ReportText) : WithLfLineEnds(store.ReportText));
  if (outcome.status != ReadStatus::Read) {
    Write(stderr, path + ": " + std::string(WithoutTrailingBlanks(RefusalMessage(outcome.status))) + "\n");
    return kExitRefused;
  }
  // One write for all entries: a file may have a million of them.
  std::string lines;
  for (const ErrorEntry& entry : errors.Entries()) {
    lines += path;
    if (entry.line > 0) lines += ":" + std::to_string(entry.line);
    lines += ": ";
    lines += entry.message;
    lines += '\n';
  }
  Write(stderr, lines);
  return ExitStatusOf(outcome, errors);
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
  std::vector<std::string> paths;
  app.add_option("--decimal-separator", separatorOption,
                 "Decimal separator: . or , (default: from the user's locale)")
      ->check(CLI::IsMember({".", ","}))
      ->option_text("SEP");
  app.add_flag("--crlf", crlf, "Keep the report's CR LF line ends");
  app.add_flag("--json", json, "Print one JSON object a file, a line each, instead of the report");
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

  const DecimalSeparator separator = separatorOption.empty() ? DetectDecimalSeparator() : separatorOption[0];
  Store store;
  ErrorLog errors;
  int status = kExitClean;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (json) {
      status = std::max(status, ReportFileAsJson(paths[i], store, errors, separator));
      continue;
    }
    if (paths.size() > 1) {
      std::fflush(stdout);
      Write(stdout, (i > 0 ? "\n==> " : "==> ") + paths[i] + " <==\n");
    }
    std::fflush(stdout);
    status = std::max(status, ReportFile(paths[i], store, errors, separator, crlf));
    std::fflush(stderr);
  }
  std::fflush(stdout);
  return status;
}
