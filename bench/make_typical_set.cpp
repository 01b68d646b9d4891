// Makes (once) a folder of N typical files and prints its path, for the
// benchmarks written in Python.
#include <cstdio>
#include <cstdlib>

#include "bench_files.h"

int main(int argc, char** argv) {
  const int files = argc > 1 ? std::atoi(argv[1]) : 10000;
  if (files < 1) {
    std::fprintf(stderr, "usage: make_typical_set N\n");
    return 64;
  }
  std::printf("%s\n", orvellan::bench::FolderOfTypicalFiles(files).c_str());
  return 0;
}
