// The App_Core.php mode table and its handlers, grouped by area (one source file each).
#pragma once

#include "mode_context.h"

namespace school {

using ModeHandler = Reply (*)(ModeContext&);

struct ModeEntry {
  int mode;
  Reach reach;  // asked of the access rule; refused with the mode's "-1" reply when not reached
  ModeHandler handler;
  ModeHandler refused;  // the mode's "-1" reply
};

// The entry of `mode`, or nullptr for an unknown mode.
const ModeEntry* findMode(int mode);

// Account and configuration (modes 0, 100, 1001, 2003, 2004, 2005).
Reply modeConfig(ModeContext& c);
Reply modeProfile(ModeContext& c);
Reply modeSignIn(ModeContext& c);
Reply modeRemoveAccount(ModeContext& c);
Reply modeRemoveProfilePicture(ModeContext& c);
Reply modeRemoveBackgroundPicture(ModeContext& c);

// Cards (modes 1, 2, 2000, 2001, 2010).
Reply modeDashboard(ModeContext& c);
Reply modeCards(ModeContext& c);
Reply modeVerifyCode(ModeContext& c);
Reply modeRemoveCard(ModeContext& c);
Reply modeMoveMainLink(ModeContext& c);

// Attendance (mode 4).
Reply modeAttendance(ModeContext& c);

// Habits (modes 5, 5001, 5002, 5003, 5010, 5011).
Reply modeHabits(ModeContext& c);
Reply modeSearchHabits(ModeContext& c);
Reply modeSearchStudents(ModeContext& c);
Reply modeScannedStudent(ModeContext& c);
Reply modeGiveHabits(ModeContext& c);
Reply modeRemoveHabit(ModeContext& c);

// Classroom (modes 7, 7001, 2701).
Reply modeClassroom(ModeContext& c);
Reply modeSetCheckIn(ModeContext& c);
Reply modeRemoveClassroomPicture(ModeContext& c);

// Shared by the areas.
std::string updateText(const ModeContext& c);
// A stored day as "D Mon YYYY" in the request's language (Buddhist era in Thai).
std::string dateText(const ModeContext& c, int stored);
// A card's three display values joined by "¯".
std::string cardValues(const ModeContext& c, const Card& card);
// The entry a screen selects first among `entries` listed cards: "0", or "-1" for none.
std::string firstEntry(size_t entries);
// The student search record (fields joined by "]").
std::string studentRecord(const Student& s);

}  // namespace school
