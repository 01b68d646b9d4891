#pragma once

#include <string>

// Exchange files for the benchmarks, made on the fly.
namespace orvellan::bench {

// A complete file as a lab writes it: all parameters, 20 elements and 40
// experiments in each of the three sections.
std::string TypicalFile();

// A typical file followed by intensity rows up to about the given size.
std::string LargeFile(std::size_t bytes);

// 50 MB of element rows past the limit of 20: header, TITL, ELEM, then
// 1.25 million rows, END.
std::string OverLimitRowsFile();

// 50 MB of a million lines that are no keyword, each a report line and a
// format error.
std::string UnknownKeywordsFile();

// 8 MB of one line that is no keyword, a million times: the header, then
// a million XXXX;1.
std::string RepeatedUnknownWordFile();

// A folder in the temporary folder of N typical files, each with a title
// of its own, made once and kept for later runs.
std::string FolderOfTypicalFiles(int files);

// Writes bytes to a file in the temporary folder and returns its path.
std::string WriteTempFile(const std::string& name, const std::string& bytes);

}  // namespace orvellan::bench
