#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "model/read_result.h"
#include "quantify/composition.h"

// The composition as tidy CSV (RFC 4180, records end in CR LF, "." as the
// decimal mark): one record per experiment and element row, with the
// settings it was made with in every record.
namespace orvellan {

// The header for compositions made with these options: the fixed columns,
// then per ratio asked for its value and band, and the formula with its
// two ends (every amount at its lowest, at its highest) when a base is
// given.
std::string CompositionCsvHeader(const CompositionOptions& options);

// The records of one file. A file or experiment that is not calculable
// still has its records, with the reasons.
std::string CompositionCsvRows(std::string_view path, const ReadResult& result, const Composition& composition);

// The composition CSV over many files, as vlxreport --csv --composition
// writes it and the viewer's Compare window saves it: the header for the
// options, then the records of each file in the order added. Handed on a
// part at a time, so that a writer never holds more than one file's.
class CompositionCsvWriter {
 public:
  // Writes the header at once.
  CompositionCsvWriter(CompositionOptions options, std::function<void(std::string_view)> write);
  // A file's records, its composition computed under the options; none
  // for a file refused or not read.
  void Add(std::string_view path, const ReadResult& result);
  // The same with the composition already made; made again when it was
  // made under other options.
  void Add(std::string_view path, const ReadResult& result, const Composition& composition);

 private:
  CompositionOptions options_;
  std::function<void(std::string_view)> write_;
};

}  // namespace orvellan
