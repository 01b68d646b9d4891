#pragma once

#include <string>

// Exchange files for the benchmarks, made on the fly.
namespace orvellan::bench {

// A complete file as a lab writes it: all parameters, 20 elements and 40
// experiments in each of the three sections.
std::string TypicalFile();

// A typical file followed by intensity rows up to about the given size.
std::string LargeFile(std::size_t bytes);

// Writes bytes to a file in the temporary folder and returns its path.
std::string WriteTempFile(const std::string& name, const std::string& bytes);

}  // namespace orvellan::bench
