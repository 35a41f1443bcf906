// The school's own photos: its students' and staff's pictures loaded from a folder.
#pragma once

#include "command_line.h"

namespace school {

// admin pictures --db DB --data DIR --from FOLDER [--dry-run]: FOLDER/students/ID.jpg|png and
// FOLDER/staff/ID.jpg|png (by student and staff id) become the photos the cards show; all are
// checked before any is stored.
int importPictures(const Options& o);

}  // namespace school
