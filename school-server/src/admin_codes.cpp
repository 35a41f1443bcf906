// Minting a class's codes and writing their sheet, in one transaction with the codes.
#include "admin_codes.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "code_sheet.h"
#include "dates.h"
#include "link_codes.h"
#include "open_store.h"
#include "texts.h"

namespace school {

namespace {

// Turns a class name into a printed sheet of linking codes. The options are parsed and checked
// first, then the store supplies the school's clock, the classroom and the students who hold
// cards, and last a code is minted for each holder and drawn on the sheet. Bad options, or no
// clock, end with 2; a class that is unknown or has no cards ends with 1. Nothing is minted before
// these checks have passed.
constexpr long long kDefaultExpiry = 7 * 24 * 3600;

struct ClassName {
  std::string level;  // as the store keeps it: "ป", "ม", "อ"
  std::string levelEn;
  int grade = 0, room = 0;
};

// "P.4/1" or "ป.4/1"; none when it is neither.
std::optional<ClassName> parseClass(const std::string& text) {
  static const std::pair<const char*, const char*> kLevels[] = {{"P", "ป"}, {"M", "ม"}, {"K", "อ"}};
  const size_t dot = text.find('.'), slash = text.find('/');
  // A slash before the dot is refused because the length slash - dot - 1 below would wrap around.
  // For P.4/1 the dot is at 1 and the slash at 3, which leaves grade "4" and room "1".
  if (dot == std::string::npos || slash == std::string::npos || slash < dot) return std::nullopt;
  const std::string level = text.substr(0, dot), grade = text.substr(dot + 1, slash - dot - 1),
                    room = text.substr(slash + 1);
  // The length limits keep both numbers well within int for the casts below.
  if (!isInteger(grade) || !isInteger(room) || grade.size() > 2 || room.size() > 3) return std::nullopt;
  for (const auto& [en, th] : kLevels) {
    if (level == en || level == th) {
      return ClassName{th, en, static_cast<int>(toInteger(grade)), static_cast<int>(toInteger(room))};
    }
  }
  return std::nullopt;
}

std::string localMoment(const SchoolClock& clock, int64_t utc, bool thai) {
  const int64_t local = utc + clock.zone().offsetAt(utc);
  // The double remainder gives the seconds since local midnight even for a negative time. For
  // local = -1 it is 86399, so the day is -86400 / 86400 = -1 and the minute 1439, shown as 23:59;
  // a plain division would give day 0.
  const CivilDate d = civilFromDays(static_cast<int>((local - ((local % 86400) + 86400) % 86400) / 86400));
  const int minute = static_cast<int>(((local % 86400) + 86400) % 86400 / 60);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%d %s %d %02d:%02d", d.day, thai ? monthShortTh(d.month) : monthShortEn(d.month),
                d.year + (thai ? 543 : 0), minute / 60, minute % 60);
  return buf;
}

}  // namespace

int adminCodes(const Options& o, const std::function<std::optional<SchoolClock>(Store&)>& clockOf) {
  const auto name = parseClass(o.at("class"));
  if (!name) {
    std::fprintf(stderr, "bad --class %s (a level P, M or K, grade and room: P.4/1)\n", o.at("class").c_str());
    return 2;
  }
  long long expiresIn = kDefaultExpiry;
  if (o.count("expires-in")) {
    if (!isInteger(o.at("expires-in")) || toInteger(o.at("expires-in")) < 1) {
      std::fprintf(stderr, "bad --expires-in %s (seconds, at least 1)\n", o.at("expires-in").c_str());
      return 2;
    }
    expiresIn = toInteger(o.at("expires-in"));
  }
  // Rebuilt from the parsed parts, so ป.4/1 and P.4/1 are both reported as P.4/1.
  const std::string classText = name->levelEn + "." + std::to_string(name->grade) + "/" + std::to_string(name->room);
  const std::filesystem::path data = o.at("data");
  // The default file name has a dash where the class has a slash, which would otherwise start a
  // folder: P.4/1 becomes sheet-P.4-1.pdf.
  const std::filesystem::path out = o.count("out") ? std::filesystem::path(o.at("out"))
                                                   : data / "codes" /
                                                         ("sheet-" + name->levelEn + "." + std::to_string(name->grade) +
                                                          "-" + std::to_string(name->room) + ".pdf");
  if (!isSheetPath(out)) {
    std::fprintf(stderr, "bad --out %s (a .pdf or .png file)\n", out.string().c_str());
    return 2;
  }
  const auto opened = openStore(o.at("db"), 1);
  Store& store = *opened;
  const auto clock = clockOf(store);
  if (!clock) return 2;
  const auto classroom = store.classroomAt(name->level, name->grade, name->room);
  if (!classroom) {
    std::fprintf(stderr, "no class %s\n", classText.c_str());
    return 1;
  }
  std::vector<std::pair<Student, Card>> holders;
  for (const Student& s : store.students(classroom->id)) {
    if (auto card = store.studentCard(s.id)) {
      holders.emplace_back(s, *card);
    } else {
      // A student without a card is reported and skipped; the run goes on for the others.
      std::fprintf(stderr, "no card for student %s (No. %d); left off the sheet\n", s.id.c_str(), s.number);
    }
  }
  if (holders.empty()) {
    std::fprintf(stderr, "no student of %s has a card\n", classText.c_str());
    return 1;
  }
  // One reading of the clock serves every code and the heading, so the printed expiry is the one
  // the codes are minted with.
  const int64_t now = clock->now(), expires = now + expiresIn;
  const SheetHeading heading{
      classText + " · " + classroom->nameTh + " · " + classroom->nameEn,
      "Linking codes: scan with the app's QR button to add the card. Valid until " +
          localMoment(*clock, expires, false) + ", once each.",
      "รหัสผูกบัตร: สแกนด้วยปุ่ม QR ในแอปเพื่อเพิ่มบัตร ใช้ได้ครั้งเดียว ถึง " + localMoment(*clock, expires, true) + " น."};
  std::vector<std::filesystem::path> written;
  store.asOneTransaction([&] {
    std::vector<SheetEntry> entries;
    for (const auto& [s, card] : holders) {
      const std::string code = mintLinkCode(store, card.id, now, expiresIn);
      writeCodePicture(data, code);
      entries.push_back({code, s.titleTh + " " + s.firstTh + " " + s.lastTh,
                         s.titleEn + " " + s.firstEn + " " + s.lastEn,
                         "No. " + std::to_string(s.number) + " · " + classText + " · card " + card.id});
    }
    // Written as the last step inside the transaction, so an exception here leaves the block
    // before it completes.
    written = writeCodeSheet(out, drawCodeSheet(heading, entries));
  });
  // Printed after the transaction has returned, so codes are not announced when it fails.
  std::printf("%zu codes for %s, valid until %s\n", holders.size(), classText.c_str(),
              localMoment(*clock, expires, false).c_str());
  for (const auto& path : written) std::printf("sheet: %s\n", path.string().c_str());
  return 0;
}

}  // namespace school
