// libFuzzer's entry for one target; CMake names its check in FUZZ_CHECK.
#include <cstddef>
#include <cstdint>

#include "checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  orvellan::fuzz::FUZZ_CHECK({reinterpret_cast<const char*>(data), size});
  return 0;
}
