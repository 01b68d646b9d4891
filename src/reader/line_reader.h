#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <memory>
#include <sys/types.h>

// Sequential byte input of one exchange file, cut into lines at CR, LF,
// CR LF or LF CR (CR CR and LF LF count as one line end too).
namespace orvellan {

// A file that could not be opened or read: the platform's error number and
// its description.
struct FileFailure {
  int number = 0;
  std::string description;
};

// Number given to a path that is neither a regular file nor a folder (a
// FIFO, a device, a socket): such a path is refused before a byte is read,
// so a read can never block or run forever.
inline constexpr int kNotRegularFileError = 1001;

class LineReader {
 public:
  LineReader() = default;
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;
  ~LineReader();

  // Opens a regular file. Anything else, or a file that cannot be opened,
  // gives a failure. Forgets everything of an earlier file.
  std::optional<FileFailure> Open(const std::string& path);
  // Reads the given bytes as if they were a file's content (kept by
  // reference: they must outlive the reading). With a block size, the
  // bytes come in blocks of that size, as reads of a file would bring them.
  void OpenBytes(std::string_view bytes, std::size_t blockSize = 0);
  void Close();

  // The next line without its line end. After a one-character line end the
  // first character of the next line is read ahead into PendingChar. A read
  // error ends the line as the end of the file would and is kept in
  // Failure().
  void ReadTextLine(std::string& line);
  // The same without a copy where it can: the view is valid until the next
  // call or until the reader is opened or closed again.
  std::string_view NextLine();

  // True when no byte is left: neither in the file nor held in PendingChar.
  bool AtEnd();

  const std::optional<FileFailure>& Failure() const { return failure_; }
  // Lines returned so far: the 1-based number of the last line read.
  long long LinesRead() const { return linesRead_; }
  std::string_view PendingChar() const { return hasPending_ ? std::string_view(&pending_, 1) : std::string_view(); }

 private:
  bool FileAtEnd();  // refills the buffer when it is used up
  ssize_t ReadBlock();
  void Allocate(std::size_t size);
  void Reset();

  int fd_ = -1;
  std::unique_ptr<char[]> buffer_;
  std::size_t bufferSize_ = 0;
  const char* next_ = nullptr;
  const char* end_ = nullptr;
  bool sourceDone_ = true;
  char pending_ = 0;
  bool hasPending_ = false;
  long long linesRead_ = 0;
  std::optional<FileFailure> failure_;
  std::string assembled_;  // a line that does not lie whole in the buffer
  std::string_view source_;  // bytes still to come in blocks
  std::size_t blockSize_ = 0;
};

}  // namespace orvellan
