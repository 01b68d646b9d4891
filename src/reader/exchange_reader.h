#pragma once

#include <string>
#include <string_view>

#include "common/numbers.h"
#include "common/store.h"
#include "reader/error_log.h"
#include "reader/line_reader.h"

// Reads one exchange file into the store and its report.
namespace orvellan {

enum class ReadStatus {
  Read,            // read to the end; format errors, if any, are in the error log
  IllegalHeader,   // refused: no magic word
  IllegalVersion,  // refused: version outside 1.0 to 1.1
  Failed,          // the file could not be opened or read
};

inline constexpr std::string_view kIllegalHeaderMessage = "Illegal exchange file header    ";
inline constexpr std::string_view kIllegalVersionMessage = "Illegal exchange file version    ";

// Accepted format versions, in hundredths.
inline constexpr int kLowestVersion = 100;
inline constexpr int kHighestVersion = 110;

struct ReadOutcome {
  ReadStatus status = ReadStatus::Read;
  FileFailure failure;  // for Failed
};

// The message a caller shows for a refused header or version.
std::string_view RefusalMessage(ReadStatus status);

// Resets the store, reads the file and leaves its report, counts and format
// errors. Never shows anything and never ends the program: a refused file
// or a failure comes back in the outcome for the caller to show.
ReadOutcome ReadExchangeFile(const std::string& path, Store& store, ErrorLog& errors,
                             DecimalSeparator separator);

// The same for bytes already in memory, read as a file's content; with a
// block size, they come in blocks as reads of a file would bring them.
ReadOutcome ReadExchangeBytes(std::string_view bytes, Store& store, ErrorLog& errors,
                              DecimalSeparator separator, std::size_t blockSize = 0);

}  // namespace orvellan
