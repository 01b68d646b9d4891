#pragma once

#include <string>
#include <vector>

#include "export/data_table.h"

// A table's cells as the texts they show, to compare with literals.
namespace testing_support {

inline std::vector<std::string> Texts(const std::vector<orvellan::TableCell>& row) {
  std::vector<std::string> texts;
  for (const orvellan::TableCell& cell : row) texts.push_back(cell.text);
  return texts;
}

inline std::vector<std::vector<std::string>> Texts(const std::vector<std::vector<orvellan::TableCell>>& rows) {
  std::vector<std::vector<std::string>> texts;
  for (const auto& row : rows) texts.push_back(Texts(row));
  return texts;
}

}  // namespace testing_support
