#pragma once

#include <memory>
#include <string_view>

#include "buffered_output.h"
#include "model/diagnostics.h"

// The command line's error list: FILE:LINE: MESSAGE, or FILE: MESSAGE for
// what the file lacks as a whole, one entry a line.
namespace orvellan {

// One entry: the plain form.
void WriteDiagnosticLine(BufferedOutput& err, std::string_view path, const Diagnostic& diagnostic);

// Every entry, as WriteDiagnosticLine would write them one by one; a run of
// rows past a limit is one line copied with its number counted up in place.
void WriteDiagnosticLines(BufferedOutput& err, std::string_view path, const Diagnostics& diagnostics);

// The same lines written as a read finds the entries, none of them kept:
// a read given this sink writes what WriteDiagnosticLines writes of the
// list it would have kept. Each line goes into the buffer whole.
class DiagnosticLineWriter final : public DiagnosticSink {
 public:
  DiagnosticLineWriter(BufferedOutput& err, std::string_view path);
  ~DiagnosticLineWriter() override;
  DiagnosticLineWriter(const DiagnosticLineWriter&) = delete;
  DiagnosticLineWriter& operator=(const DiagnosticLineWriter&) = delete;

  class Lines;

 private:
  void Take(std::optional<long long> line, DiagnosticKind kind, std::string_view detail) override;
  void TakeRun(long long firstLine, std::size_t count, DiagnosticKind kind, std::string_view detail) override;
  void TakeEach(long long firstLine, DiagnosticKind kind, std::span<const std::string_view> details) override;

  std::unique_ptr<Lines> lines_;
};

}  // namespace orvellan
