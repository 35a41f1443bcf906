// URL form encoding (application/x-www-form-urlencoded) and the decoded reply `Form`.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace wire {

using Fields = std::vector<std::pair<std::string, std::string>>;

// Percent-encodes every byte other than the unreserved ones (A-Z a-z 0-9 - _ . ~).
std::string urlEncode(std::string_view text);

// Decodes "+" and "%20" to a space and %XX escapes to their byte; a malformed escape is
// kept as it stands.
std::string urlDecode(std::string_view text);

// name=value pairs joined by "&", both sides encoded.
std::string encodeForm(const Fields& fields);

// A decoded set of variables: name -> value, in the order received. Reading a name that
// is absent gives the empty text.
class Form {
 public:
  Form() = default;
  explicit Form(Fields fields) : fields_(std::move(fields)) {}

  const std::string& get(std::string_view name) const;
  const std::string& operator[](std::string_view name) const { return get(name); }
  bool has(std::string_view name) const;
  // Sets `name`, replacing an earlier value in place or appending.
  void set(std::string_view name, std::string value);
  const Fields& fields() const { return fields_; }
  bool empty() const { return fields_.empty(); }

 private:
  Fields fields_;
};

// Decodes a reply body. A body that is not a form (empty, a piece without "=", or a raw
// space, control byte, '<', '>' or '"' in a name, as in an HTML page) is no reply: nullopt.
// A byte order mark and line breaks around the body are ignored. A repeated name keeps its
// last value.
std::optional<Form> decodeForm(std::string_view body);

}  // namespace wire
