#pragma once

#include <string>
#include <string_view>

#include "common/numbers.h"
#include "reader/file_source.h"
#include "reader/read_result.h"

// Reads one exchange file into a fresh result: nothing of an earlier read
// survives, and the reader never shows anything or ends the program.
namespace orvellan {

// Accepted format versions, in hundredths.
inline constexpr int kLowestVersion = 100;
inline constexpr int kHighestVersion = 110;

// Why a file was refused, without the blanks the viewer's box adds.
std::string_view RefusalMessage(ReadStatus status);

ReadResult ReadExchangeFile(const std::string& path, DecimalSeparator separator);

// The same for the bytes a source hands out, read as a file's content.
ReadResult ReadExchange(ByteSource& source, DecimalSeparator separator);

// The same read with every line through the dispatch, also the rows past a
// section's limit that ReadExchange takes in a quicker loop: the plain
// reference the tests compare it with.
ReadResult ReadExchangePlain(ByteSource& source, DecimalSeparator separator);

}  // namespace orvellan
