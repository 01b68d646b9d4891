#include "diagnostic_lines.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>

namespace orvellan {

// The lines of one file's entries. The last line written is kept: the next
// entry on the following line changes only what differs, its number counted
// up in place, so an entry costs a copy or two however it came.
class DiagnosticLineWriter::Lines {
 public:
  Lines(BufferedOutput& err, std::string_view path) : err_(err), path_(path) {}

  // An entry on the line after the last one, of its kind, with a detail as
  // long as its detail: one copy into the line and one out, the usual case
  // of a million unknown words. False where Write must do it.
  bool WriteNext(long long line, DiagnosticKind kind, std::string_view detail) {
    if (!valid_ || line != number_ + 1 || kind_ != kind || detail.size() != detailSize_) return false;
    NextNumber();
    if (!detail.empty()) std::memcpy(text_.data() + detailAt_, detail.data(), detail.size());  // else maybe no data
    std::memcpy(err_.Room(text_.size()), text_.data(), text_.size());
    err_.Commit(text_.size());
    return true;
  }

  [[gnu::noinline]] void Write(const DiagnosticRun& run) {  // kept out of Take, the usual path
    const MessageParts message = PartsOf({run.firstLine, run.kind, run.detail});
    const std::size_t longest =
        path_.size() + 24 + message.before.size() + message.detail.size() + message.after.size();
    if (!run.firstLine || longest > kLongestCopiedLine) {
      for (std::uint32_t step = 0; step < run.count; ++step) {
        const std::optional<long long> line = run.firstLine ? std::optional(*run.firstLine + step) : std::nullopt;
        WriteDiagnosticLine(err_, path_, {line, run.kind, run.detail});
      }
      valid_ = false;
      return;
    }
    Start(*run.firstLine, run.kind, message);
    const std::size_t gained = err_.PutCounting(text_, digitsAt_, digitsEnd_, run.count);
    number_ += run.count - 1;
    digitsEnd_ += gained;
    detailAt_ += gained;
  }

 private:
  // Lines longer than this (a long path or detail) go the plain way.
  static constexpr std::size_t kLongestCopiedLine = 4096;

  // text_ made the line of this entry.
  void Start(long long line, DiagnosticKind kind, const MessageParts& message) {
    if (valid_ && line == number_ + 1) {
      NextNumber();
    } else {
      text_.assign(path_);
      text_ += ':';
      digitsAt_ = text_.size();
      char digits[24];
      text_.append(digits, std::to_chars(digits, digits + sizeof digits, line).ptr);
      digitsEnd_ = text_.size();
      number_ = line;
      valid_ = true;
      kind_.reset();
    }
    // The message after the number: the same kind changes only its detail.
    if (kind_ == kind && detailSize_ == message.detail.size()) {
      if (detailSize_ > 0) std::memcpy(text_.data() + detailAt_, message.detail.data(), detailSize_);
      return;
    }
    text_.resize(digitsEnd_);
    text_ += ": ";
    text_ += message.before;
    detailAt_ = text_.size();
    text_ += message.detail;
    text_ += message.after;
    text_ += '\n';
    kind_ = kind;
    detailSize_ = message.detail.size();
  }

  void NextNumber() {
    ++number_;
    for (std::size_t i = digitsEnd_; i-- > digitsAt_;) {
      if (text_[i] != '9') {
        ++text_[i];
        return;
      }
      text_[i] = '0';
    }
    // 99...9 to 100...0: one digit more
    text_.insert(digitsAt_, 1, '1');
    ++digitsEnd_;
    ++detailAt_;
  }

  BufferedOutput& err_;
  std::string path_;
  std::string text_;  // path:number: message LF
  std::size_t digitsAt_ = 0;
  std::size_t digitsEnd_ = 0;
  std::size_t detailAt_ = 0;
  long long number_ = 0;
  bool valid_ = false;  // text_ holds the line of the entry on number_
  std::optional<DiagnosticKind> kind_;
  std::size_t detailSize_ = 0;
};

void WriteDiagnosticLine(BufferedOutput& err, std::string_view path, const Diagnostic& diagnostic) {
  err << path;
  if (diagnostic.line) err << ':' << *diagnostic.line;
  const MessageParts message = PartsOf(diagnostic);
  err << ": " << message.before << message.detail << message.after << '\n';
}

void WriteDiagnosticLines(BufferedOutput& err, std::string_view path, const Diagnostics& diagnostics) {
  DiagnosticLineWriter::Lines lines(err, path);
  diagnostics.ForEachRun([&](const DiagnosticRun& run) { lines.Write(run); });
}

DiagnosticLineWriter::DiagnosticLineWriter(BufferedOutput& err, std::string_view path)
    : lines_(std::make_unique<Lines>(err, path)) {}

DiagnosticLineWriter::~DiagnosticLineWriter() = default;

void DiagnosticLineWriter::Take(std::optional<long long> line, DiagnosticKind kind, std::string_view detail) {
  if (line && lines_->WriteNext(*line, kind, detail)) return;
  lines_->Write({line, 1, kind, detail});
}

void DiagnosticLineWriter::TakeEach(long long firstLine, DiagnosticKind kind,
                                    std::span<const std::string_view> details) {
  for (const std::string_view detail : details) {
    if (!lines_->WriteNext(firstLine, kind, detail)) lines_->Write({firstLine, 1, kind, detail});
    ++firstLine;
  }
}

void DiagnosticLineWriter::TakeRun(long long firstLine, std::size_t count, DiagnosticKind kind,
                                   std::string_view detail) {
  for (; count > 0; count -= std::min<std::size_t>(count, UINT32_MAX)) {
    lines_->Write({firstLine, static_cast<std::uint32_t>(std::min<std::size_t>(count, UINT32_MAX)), kind, detail});
    firstLine += UINT32_MAX;
  }
}

}  // namespace orvellan
