// The CSV reader and writer.
#include "roll_csv.h"

namespace school {
namespace {

// Whether `text` is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool validUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    int extra = 0;
    unsigned min = 0, cp = 0;
    if (b < 0x80) {
      ++i;
      continue;
    } else if ((b & 0xE0) == 0xC0) {
      extra = 1, min = 0x80, cp = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
      extra = 2, min = 0x800, cp = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
      extra = 3, min = 0x10000, cp = b & 0x07;
    } else {
      return false;
    }
    if (i + extra >= text.size()) return false;
    for (int k = 1; k <= extra; ++k) {
      const auto c = static_cast<unsigned char>(text[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

}  // namespace

std::variant<std::vector<CsvRow>, CsvError> readCsv(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::vector<CsvRow> rows;
  CsvRow row{1, {std::string()}};
  int line = 1;
  size_t i = 0;
  bool quoted = false;  // the row holds a quoted field, so it is no blank line even when empty
  // Ends the row at a line break (or the end), keeping it unless it is blank.
  const auto endRow = [&] {
    if (quoted || row.fields.size() > 1 || !row.fields[0].empty()) rows.push_back(std::move(row));
    row = CsvRow{line, {std::string()}};
    quoted = false;
  };
  while (i < text.size()) {
    const char c = text[i];
    if (c == '"') {
      if (!row.fields.back().empty()) return CsvError{line, "a quote inside an unquoted field"};
      const int opened = line;
      quoted = true;
      ++i;
      for (;;) {
        if (i >= text.size()) return CsvError{opened, "a quoted field is never closed"};
        if (text[i] == '"') {
          if (i + 1 < text.size() && text[i + 1] == '"') {
            row.fields.back() += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        // A line break inside a field is kept as LF, whichever ending the file uses.
        if (text[i] == '\r') {
          if (i + 1 >= text.size() || text[i + 1] != '\n')
            return CsvError{line, "a carriage return without a line feed"};
          ++i;
        }
        if (text[i] == '\n') ++line;
        row.fields.back() += text[i++];
      }
      if (i < text.size() && text[i] != ',' && text[i] != '\n' &&
          !(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
        return CsvError{line, "text after a closing quote"};
      if (i >= text.size()) break;
      continue;
    }
    if (c == ',') {
      row.fields.emplace_back();
      ++i;
    } else if (c == '\n' || (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
      i += c == '\r' ? 2 : 1;
      ++line;
      endRow();
    } else if (c == '\r') {
      return CsvError{line, "a carriage return without a line feed"};
    } else {
      const size_t stop = text.find_first_of(",\r\n\"", i);
      const size_t end = stop == std::string_view::npos ? text.size() : stop;
      row.fields.back().append(text.substr(i, end - i));
      i = end;
      if (i < text.size() && text[i] == '"') return CsvError{line, "a quote inside an unquoted field"};
    }
  }
  endRow();
  for (const CsvRow& r : rows) {
    for (const std::string& f : r.fields) {
      if (!validUtf8(f)) return CsvError{r.line, "text that is not UTF-8"};
    }
  }
  return rows;
}

std::string writeCsv(const std::vector<std::vector<std::string>>& rows) {
  std::string out;
  for (const auto& row : rows) {
    for (size_t i = 0; i < row.size(); ++i) {
      if (i) out += ',';
      const std::string& f = row[i];
      // A lone empty field is quoted so that the row is not read as a blank line, and a text
      // that begins with a byte-order mark so that the mark is not read as the file's.
      const bool quote = f.find_first_of(",\"\r\n") != std::string::npos || (row.size() == 1 && f.empty()) ||
                         (out.empty() && f.starts_with("\xEF\xBB\xBF"));
      if (!quote) {
        out += f;
        continue;
      }
      out += '"';
      for (char c : f) {
        if (c == '"') out += '"';
        out += c;
      }
      out += '"';
    }
    out += '\n';
  }
  return out;
}

}  // namespace school
