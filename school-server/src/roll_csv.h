// CSV as schools keep it: a header row, UTF-8, fields quoted to hold commas, quotes and line
// breaks, lines ended by CRLF or LF. Read into rows with their line numbers; written back in
// one canonical form (LF, quotes only where a field needs them).
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace school {

struct CsvRow {
  int line = 0;  // the line the row starts on, from 1
  std::vector<std::string> fields;
};

struct CsvError {
  int line = 0;
  std::string reason;
};

// Every row, the header first. Blank lines are skipped; a byte-order mark at the start is
// dropped; a line break inside a quoted field is read as LF. A stray quote inside an unquoted
// field, text after a closing quote, a quote left open at the end, a carriage return without
// a line feed and text that is not UTF-8 are errors naming their line.
std::variant<std::vector<CsvRow>, CsvError> readCsv(std::string_view text);

// The rows as CSV text that readCsv reads back to the same fields.
std::string writeCsv(const std::vector<std::vector<std::string>>& rows);

}  // namespace school
