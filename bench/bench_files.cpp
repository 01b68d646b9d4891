#include "bench_files.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace orvellan::bench {

namespace {

std::string Row(int r, double base) {
  std::string row = "exp " + std::to_string(r) + ";" + std::to_string(r * 30);
  char value[32];
  for (int j = 1; j <= 20; ++j) {
    std::snprintf(value, sizeof value, ";%.2f", base + j * 13.7 + r * 0.31);
    row += value;
  }
  return row + "\r\n";
}

}  // namespace

std::string TypicalFile() {
  std::string file =
      "TANDOR;1.1\r\nTITLE;Depth profile of a TiN coating on steel\r\nPARAMETERS\r\nEXCITATION;Other;1486.6\r\n"
      "CROSS;Scofield\r\nIMFP;JABL;Inorganic\r\nANGLE;Reilman\r\nTRANSMISSION;Exp;-0.5\r\nCONTAMINATION;Evans\r\n"
      "LABELS;Name;Time\r\nELEMENTS\r\n";
  const char* symbols[] = {"C", "N", "O", "Ti", "Fe", "Cr", "Ni", "Mn", "Si", "Al",
                           "Mo", "Cu", "Zn", "S",  "P",  "Cl", "Ca", "Na", "K",  "F"};
  char row[96];
  for (int n = 0; n < 20; ++n) {
    std::snprintf(row, sizeof row, "%s;2p3/2;state %d;%.1f;%.3f;1.360;%.3f;4;2\r\n", symbols[n], n, 280.0 + n * 31.4,
                  0.3 + n * 0.41, 12.011 + n * 2.7);
    file += row;
  }
  const char* sections[] = {"INTENSITY", "ENERGY", "FWHM"};
  for (int s = 0; s < 3; ++s) {
    file += std::string(sections[s]) + "\r\n";
    for (int r = 1; r <= 40; ++r) file += Row(r, s == 0 ? 1000.0 : (s == 1 ? 280.0 : 1.0));
  }
  return file + "END\r\n";
}

std::string LargeFile(std::size_t bytes) {
  std::string file = TypicalFile();
  file.erase(file.size() - 5);  // END
  file += "INTENSITY\r\n";
  for (int r = 41; file.size() < bytes; ++r) file += Row(r, 1000.0);
  return file + "END\r\n";
}

std::string OverLimitRowsFile() {
  std::string file = "TANDOR;1.1\r\nTITL;Rows past the limit\r\nELEM\r\n";
  const std::string row = "Si;2p;oxide;103.4;0.817;1.03;28.086;4;4\r\n";
  file.reserve(file.size() + row.size() * 1'250'000 + 5);
  for (int i = 0; i < 1'250'000; ++i) file += row;
  return file + "END\r\n";
}

std::string UnknownKeywordsFile() {
  std::string file = "TANDOR;1.1\r\nTITL;Unknown keywords\r\n";
  char line[64];
  for (int i = 0; i < 1'000'000; ++i) {
    std::snprintf(line, sizeof line, "Note %07d on a sample without a keyword;1;2\r\n", i);
    file += line;
  }
  return file + "END\r\n";
}

std::string RepeatedUnknownWordFile() {
  std::string file = "TANDOR;1.1\r\n";
  file.reserve(file.size() + 8 * 1'000'000);
  for (int i = 0; i < 1'000'000; ++i) file += "XXXX;1\r\n";
  return file;
}

std::string WriteTempFile(const std::string& name, const std::string& bytes) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() / name;
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path.string();
}

std::string FolderOfTypicalFiles(int files) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / ("orvellan-bench-set-" + std::to_string(files));
  if (fs::exists(folder / ("s" + std::to_string(files - 1) + ".vlx"))) return folder.string();
  fs::create_directories(folder);
  std::string typical = TypicalFile();
  const std::size_t title = typical.find(";", typical.find("\nTITLE;")) + 1;
  for (int i = 0; i < files; ++i) {
    std::string bytes = typical;
    bytes.insert(title, "sample " + std::to_string(i) + " ");
    std::ofstream(folder / ("s" + std::to_string(i) + ".vlx"), std::ios::binary) << bytes;
  }
  return folder.string();
}

}  // namespace orvellan::bench
