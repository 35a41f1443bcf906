// JSON member reading: a small strict reader that walks one object and skips nested values.
#include "wire/json_member.h"

#include <cstdint>

namespace wire {
namespace {

// Reads one string member out of a JSON object in a single forward pass, without building a tree.
// A cursor over the text is shared by all the reading steps: each one moves it past what it
// accepted, and a failure ends the whole lookup. Values that are not wanted are walked by the same
// rules, so a fault anywhere in the text gives no result, even after the member was found. This
// constant bounds the recursion, so that deep nesting cannot exhaust the stack.
constexpr int kMaxDepth = 64;

class Reader {
 public:
  explicit Reader(std::string_view text) : s_(text) {}

  void space() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r')) ++i_;
  }
  // Leading white space is consumed even when the character does not match; the character itself
  // is consumed only on a match.
  bool take(char c) {
    space();
    if (i_ < s_.size() && s_[i_] == c) {
      ++i_;
      return true;
    }
    return false;
  }
  bool peek(char c) {
    space();
    return i_ < s_.size() && s_[i_] == c;
  }
  bool atEnd() {
    space();
    return i_ == s_.size();
  }

  // A string literal, decoded to UTF-8.
  std::optional<std::string> string() {
    if (!take('"')) return std::nullopt;
    std::string out;
    while (i_ < s_.size()) {
      const char c = s_[i_++];
      if (c == '"') return out;
      // JSON allows control characters in a string only as escapes. Bytes from 0x80 up are copied
      // as they are, without a UTF-8 check.
      if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (i_ >= s_.size()) return std::nullopt;
      const char e = s_[i_++];
      switch (e) {
        case '"':
        case '\\':
        case '/':
          out += e;
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          auto unit = hex4();
          if (!unit) return std::nullopt;
          std::uint32_t cp = *unit;
          // A character above U+FFFF comes as two escapes, high half first: D83D and DE00 give
          // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A half without its partner fails the string,
          // since it has no valid UTF-8 form.
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (i_ + 1 >= s_.size() || s_[i_] != '\\' || s_[i_ + 1] != 'u') return std::nullopt;
            i_ += 2;
            auto low = hex4();
            if (!low || *low < 0xDC00 || *low > 0xDFFF) return std::nullopt;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (*low - 0xDC00);
          } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            return std::nullopt;
          }
          utf8(cp, out);
          break;
        }
        default:
          return std::nullopt;
      }
    }
    // The text ended before the closing quote.
    return std::nullopt;
  }

  // Any value, skipped; false when it is malformed.
  bool skipValue(int depth) {
    // The caller starts member values at depth 1, so values down to depth 64 pass and one at depth
    // 65 fails.
    if (depth > kMaxDepth) return false;
    space();
    if (i_ >= s_.size()) return false;
    const char c = s_[i_];
    // Decoded and thrown away, so that skipped strings meet the same checks as wanted ones.
    if (c == '"') return string().has_value();
    if (c == '{') {
      ++i_;
      if (take('}')) return true;
      do {
        // After a comma another name is required, so a trailing comma as in {"a":1,} fails here.
        if (!string() || !take(':') || !skipValue(depth + 1)) return false;
      } while (take(','));
      return take('}');
    }
    if (c == '[') {
      ++i_;
      if (take(']')) return true;
      do {
        if (!skipValue(depth + 1)) return false;
      } while (take(','));
      return take(']');
    }
    for (std::string_view word : {"true", "false", "null"}) {
      // Only the prefix is compared; in "truex" the leftover x fails at the caller's next comma,
      // bracket or end check.
      if (s_.substr(i_, word.size()) == word) {
        i_ += word.size();
        return true;
      }
    }
    return number();
  }

 private:
  // At least one digit is required in the whole part, after a point and in an exponent: "-2.5e3"
  // passes, "1." and "1e+" fail.
  bool number() {
    const size_t start = i_;
    if (i_ < s_.size() && s_[i_] == '-') ++i_;
    const size_t digits = i_;
    while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
    if (i_ == digits) return false;
    if (i_ < s_.size() && s_[i_] == '.') {
      ++i_;
      const size_t frac = i_;
      while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
      if (i_ == frac) return false;
    }
    if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
      ++i_;
      if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
      const size_t exp = i_;
      while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
      if (i_ == exp) return false;
    }
    return i_ > start;
  }

  std::optional<std::uint32_t> hex4() {
    if (i_ + 4 > s_.size()) return std::nullopt;
    std::uint32_t v = 0;
    for (int k = 0; k < 4; ++k) {
      const char h = s_[i_++];
      // Each digit shifts in four bits, so "00e9" becomes 0xE9.
      v <<= 4;
      if (h >= '0' && h <= '9') {
        v |= static_cast<std::uint32_t>(h - '0');
      } else if (h >= 'a' && h <= 'f') {
        v |= static_cast<std::uint32_t>(h - 'a' + 10);
      } else if (h >= 'A' && h <= 'F') {
        v |= static_cast<std::uint32_t>(h - 'A' + 10);
      } else {
        return std::nullopt;
      }
    }
    return v;
  }

  // The first byte marks the length and each later byte carries six bits: U+00E9 becomes C3 A9,
  // and U+1F600 becomes F0 9F 98 80.
  static void utf8(std::uint32_t cp, std::string& out) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  // A view, not a copy: the text must outlive the reader.
  std::string_view s_;
  size_t i_ = 0;
};

}  // namespace

std::optional<std::string> jsonStringMember(std::string_view json, std::string_view name) {
  Reader r(json);
  if (!r.take('{')) return std::nullopt;
  std::optional<std::string> found;
  if (!r.take('}')) {
    do {
      auto key = r.string();
      if (!key || !r.take(':')) return std::nullopt;
      // Names are compared after decoding, and only at the top level. The first string value wins;
      // a match of another kind is skipped, so {"id":5,"id":"x"} gives "x".
      if (*key == name && !found && r.peek('"')) {
        found = r.string();
        if (!found) return std::nullopt;
      } else if (!r.skipValue(1)) {
        return std::nullopt;
      }
    } while (r.take(','));
    if (!r.take('}')) return std::nullopt;
  }
  // Anything but white space after the object makes the whole text malformed, so a value already
  // found is dropped.
  if (!r.atEnd()) return std::nullopt;
  return found;
}

}  // namespace wire
