// The push notices a parent hears of a change, and their queueing in the request's transaction.
#pragma once

#include <string>

#include "mode_context.h"
#include "school_data.h"

namespace school {

// Screen codes a tapped notice opens.
inline constexpr int kAttendanceScreen = 4;
inline constexpr int kHabitsScreen = 5;
inline constexpr int kCardsScreen = 2;

PushNotice habitGivenNotice(const Student& s, const HabitRecord& record);
PushNotice habitRemovedNotice(const Student& s, const HabitRecord& record);
PushNotice statusNotice(const Student& s, const std::string& isoDay, bool cleared);
PushNotice cardLinkedNotice(const Card& card);
PushNotice cardRemovedNotice(const Card& card);
// `clock`: the arrival's local time, HH:MM.
PushNotice arrivalNotice(const Card& card, const std::string& clock);

// Queues the notice for the devices that follow the student's card.
void notifyStudent(ModeContext& c, const std::string& studentId, const PushNotice& notice);

}  // namespace school
