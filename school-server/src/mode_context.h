// What every request handler gets: the store, the clock and calendar, the request's
// variables, the device and account it comes from, and the rule of what they reach.
#pragma once

#include <optional>
#include <string>

#include "access_rule.h"
#include "calendar.h"
#include "picture_store.h"
#include "school_data.h"
#include "store.h"
#include "wire/form.h"

namespace school {

struct ModeContext {
  Store& store;
  const SchoolCalendar& calendar;
  PictureStore& pictures;
  const wire::Form& form;
  std::string endpoint;
  std::string uid;
  bool thai = false;
  std::optional<Device> device;
  std::optional<Account> account;  // set when the device belongs to one
  // Who the device acts as and what it reaches; every mode asks it, none decides alone.
  AccessRule access{store, calendar, account};

  const std::string& field(std::string_view name) const { return form.get(name); }
  const std::string& val() const { return form.get("val"); }
  int64_t now() const { return calendar.clock().now(); }
  // English or Thai text by the request's language.
  const std::string& tr(const std::string& en, const std::string& th) const { return thai ? th : en; }
  // Writes one line to stderr naming the endpoint, mode, a short digest of the device and
  // the reason; never a field value.
  void refuse(const std::string& reason) const;
};

// A reply in the order its fields are written.
using Reply = wire::Fields;

}  // namespace school
