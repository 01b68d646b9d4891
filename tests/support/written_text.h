#pragma once

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "buffered_output.h"

namespace orvellan::testing_support {

// What a writer puts through a BufferedOutput, as text.
inline std::string WrittenText(const std::function<void(BufferedOutput&)>& write) {
  char* data = nullptr;
  std::size_t size = 0;
  std::FILE* stream = open_memstream(&data, &size);
  {
    BufferedOutput out(stream);
    write(out);
  }
  std::fclose(stream);
  std::string text(data, size);
  std::free(data);
  return text;
}

}  // namespace orvellan::testing_support
