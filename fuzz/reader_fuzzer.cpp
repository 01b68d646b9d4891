// libFuzzer entry: the whole reader and the JSON export, fed bytes as a
// file would hold them.
#include <cstddef>
#include <cstdint>

#include "check_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  orvellan::fuzz::CheckInput({reinterpret_cast<const char*>(data), size});
  return 0;
}
