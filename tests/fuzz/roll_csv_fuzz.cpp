// Fuzzes the roll's CSV reader: no crash; a fault names a line of the text; rows read back
// the same from what the writer makes of them, and their lines rise.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "roll_csv.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto read = school::readCsv(text);
  int lines = 1;
  for (char c : text) lines += c == '\n';
  if (const auto* error = std::get_if<school::CsvError>(&read)) {
    if (error->line < 1 || error->line > lines || error->reason.empty()) std::abort();
    return 0;
  }
  const auto& rows = std::get<std::vector<school::CsvRow>>(read);
  std::vector<std::vector<std::string>> fields;
  int last = 0;
  for (const auto& row : rows) {
    if (row.line <= last || row.line > lines || row.fields.empty()) std::abort();
    last = row.line;
    fields.push_back(row.fields);
  }
  const auto again = school::readCsv(school::writeCsv(fields));
  const auto* back = std::get_if<std::vector<school::CsvRow>>(&again);
  if (!back || back->size() != rows.size()) std::abort();
  for (size_t i = 0; i < rows.size(); ++i) {
    if ((*back)[i].fields != rows[i].fields) std::abort();
  }
  return 0;
}
