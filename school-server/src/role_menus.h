// The menus and dashboard tiles each role sees, as a new school starts with them.
#pragma once

#include <vector>

#include "school_data.h"

namespace school {

std::vector<SchoolData::MenuRow> standardRoleMenus();

}  // namespace school
