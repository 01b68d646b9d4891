#include "diagnostic_lines.h"

#include <charconv>
#include <cstring>
#include <string>

namespace orvellan {

namespace {

// Lines longer than this (a long path or detail) go the plain way.
constexpr std::size_t kLongestCopiedLine = 4096;

// One line of a run, its number counted up from entry to entry: after the
// first, an entry costs one copy and an increment of the digits.
class RunLine {
 public:
  RunLine(std::string_view path, long long firstLine, const MessageParts& message) {
    text_.reserve(path.size() + 24 + message.before.size() + message.detail.size() + message.after.size() + 3);
    text_ += path;
    text_ += ':';
    digitsAt_ = text_.size();
    SetNumber(firstLine, message);
  }

  std::string_view Text() const { return text_; }

  void Next(const MessageParts& message) {
    for (std::size_t i = digitsEnd_; i-- > digitsAt_;) {
      if (text_[i] != '9') {
        ++text_[i];
        return;
      }
      text_[i] = '0';
    }
    // 99...9 to 100...0: one digit more
    text_.resize(digitsAt_);
    text_ += '1';
    text_.append(digitsEnd_ - digitsAt_, '0');
    AppendMessage(message);
  }

 private:
  void SetNumber(long long number, const MessageParts& message) {
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    text_.append(digits, static_cast<std::size_t>(end - digits));
    AppendMessage(message);
  }
  void AppendMessage(const MessageParts& message) {
    digitsEnd_ = text_.size();
    text_ += ": ";
    text_ += message.before;
    text_ += message.detail;
    text_ += message.after;
    text_ += '\n';
  }

  std::string text_;
  std::size_t digitsAt_ = 0;
  std::size_t digitsEnd_ = 0;
};

}  // namespace

void WriteDiagnosticLine(BufferedOutput& err, std::string_view path, const Diagnostic& diagnostic) {
  err << path;
  if (diagnostic.line) err << ':' << *diagnostic.line;
  const MessageParts message = PartsOf(diagnostic);
  err << ": " << message.before << message.detail << message.after << '\n';
}

void WriteDiagnosticLines(BufferedOutput& err, std::string_view path, const Diagnostics& diagnostics) {
  diagnostics.ForEachRun([&](const DiagnosticRun& run) {
    const Diagnostic first{run.firstLine, run.kind, run.detail};
    const MessageParts message = PartsOf(first);
    const std::size_t longest = path.size() + 24 + message.before.size() + message.detail.size() + message.after.size();
    if (run.count == 1 || !run.firstLine || longest > kLongestCopiedLine) {
      for (std::uint32_t step = 0; step < run.count; ++step) {
        WriteDiagnosticLine(err, path, {run.firstLine ? std::optional(*run.firstLine + step) : std::nullopt, run.kind, run.detail});
      }
      return;
    }
    RunLine line(path, *run.firstLine, message);
    for (std::uint32_t step = 0; step < run.count; ++step) {
      if (step > 0) line.Next(message);
      const std::string_view text = line.Text();
      std::memcpy(err.Room(text.size()), text.data(), text.size());
      err.Commit(text.size());
    }
  });
}

}  // namespace orvellan
