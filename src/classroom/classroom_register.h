// Reading the classroom register's lists: student records, day records, statuses, staff
// fields and the chosen day's texts.
#pragma once

#include <string>
#include <vector>

#include "shell/local_date.h"

namespace kelo::classroom_register {

// Student record fields.
inline constexpr size_t kId = 0, kNumber = 1, kFirstTh = 2, kFirstEn = 3, kLastTh = 4, kLastEn = 5, kDays = 6;
// Status codes of the day records, the badges and the status popup.
inline constexpr int kStatuses = 7;

// Field `i` of `fields`, or "" when there is none.
const std::string& at(const std::vector<std::string>& fields, size_t i);
// The student records of one classroom's student list ("|" between records, "]" between fields).
std::vector<std::vector<std::string>> students(const std::string& studentList);
// The fields of the first day record in `dayRecords` ("*" between records, "_" between
// fields) whose day is `day` (YYYY-MM-DD); empty when there is none.
std::vector<std::string> dayRecord(const std::string& dayRecords, const std::string& day);
// The status code of a day record, 0 to 6; -1 for none or a code out of range.
int status(const std::vector<std::string>& record);
// A staff field "id_text1_text2": its three parts; empty when the field is.
std::vector<std::string> staff(const std::string& field);

// The day to match for a chosen day text (CRinval): today when it is empty, else its date
// part with month and day in two digits. A text that is no valid day stays as it is.
std::string matchDay(const std::string& chosen, const CivilDate& today);
// "05 March 2027": the day as given (leading zero kept), the month's name, the year as stored.
// `months` holds the twelve names; "" when the day text is not a day.
std::string headerDate(const std::string& day, const std::vector<std::string>& months);
// "05/03/2027" for the status popup.
std::string slashDate(const std::string& day);

}  // namespace kelo::classroom_register
