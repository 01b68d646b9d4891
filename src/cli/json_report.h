#pragma once

#include <functional>
#include <string_view>
#include <string>

#include "buffered_output.h"
#include "common/numbers.h"
#include "quantify/composition.h"
#include "model/read_result.h"

// One read as a JSON object: what the file itself says, and never a
// placeholder for a missing value.
namespace orvellan {

// The object on one line, written as it is made: a million format errors
// are written entry by entry, never held.
void WriteFileJson(BufferedOutput& out, const std::string& path, const ReadResult& result);
void WriteFileJson(BufferedOutput& out, const std::string& path, const ReadResult& result,
                   const Composition& composition);

// The entries of a read told again to the sink given, as a second read of
// the file tells them: for a read that did not keep a list too long to hold.
using RetoldErrors = std::function<void(DiagnosticSink&)>;

// The object of a read whose entries were not kept (its list is empty):
// `errors` entries were found, and `retell` tells them when the object
// comes to them.
void WriteFileJson(BufferedOutput& out, const std::string& path, const ReadResult& result, std::size_t errors,
                   const RetoldErrors& retell);

// Reads the file (without a report) and writes its object. The entries are
// kept while they take less than keepBytes; past that they are only
// counted, and a second read of the file tells them where the object comes
// to them: a million format errors cost no memory.
inline constexpr std::size_t kKeptErrorBytes = std::size_t{2} << 20;
struct JsonFileRead {
  ReadStatus status;
  bool formatErrors;
};
JsonFileRead WriteFileJsonOfFile(BufferedOutput& out, const std::string& path, DecimalSeparator separator,
                                 std::size_t keepBytes = kKeptErrorBytes);

// WriteFileJson's line as a string, to compare with the document's.
std::string FileJsonLine(const std::string& path, const ReadResult& result, const Composition* composition = nullptr);
std::string FileJsonLine(const std::string& path, const ReadResult& result, std::size_t errors,
                         const RetoldErrors& retell);

// What a reference document of the same object shares with the writer.
// Arrays of values run over the elements, or further where a row held more.
std::size_t JsonValuesWidth(const ReadResult& result);
// "ok", "errors", "refused", "unreadable".
const char* JsonStatus(const ReadResult& result, bool anyErrors);
// A failure's words, with its error number.
std::string JsonFailureMessage(const FileFailure& failure);
// The kind of the one entry a refused or unreadable file gets.
std::string_view JsonStatusKey(ReadStatus status);
// How the reference row was chosen: "chosen", "first_f1s", ...
std::string_view JsonReferenceKey(const ReferenceRow& reference);

}  // namespace orvellan
