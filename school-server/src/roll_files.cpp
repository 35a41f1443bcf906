// The roll's CSV files.
#include "roll_files.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <fstream>
#include <map>
#include <sstream>

#include "dates.h"
#include "roll_csv.h"

namespace school {
namespace {

// Turns the roll into CSV tables and back, with one table of columns and one of file names shared
// by both directions. Writing goes from a roll through rows of text to one file per kind. Reading
// first loads the folder's files into memory, then parses them kind by kind, because later kinds
// are checked against classes and students gathered from earlier ones. A faulty row is reported
// and left out while reading goes on, so one pass gathers faults from many rows and files, and the
// returned roll holds just the rows that passed.
const std::vector<std::string> kColumns[] = {
    {"class", "name_en", "name_th"},
    {"id", "title_en", "first_en", "last_en", "title_th", "first_th", "last_th", "position_en", "position_th", "role",
     "teaches", "assists"},
    {"id", "class", "number", "title_en", "first_en", "last_en", "title_th", "first_th", "last_th", "nick_en",
     "nick_th", "card"},
    {"login", "secret", "name", "students"},
    {"year_be", "term", "first_day", "last_day"},
    {"date", "name_en", "name_th"},
    {"id", "category", "code", "name_en", "name_th", "points"},
};
// Indexed by RollKind, as the column table is, so the entries of both must stand in the order of
// the enum. readRollFolder also turns a position here back into a kind.
const char* const kFileNames[] = {"classes.csv", "staff.csv",    "students.csv", "guardians.csv",
                                  "terms.csv",   "holidays.csv", "habits.csv"};

// The enum's values start at 0 without gaps, so they serve directly as positions in the tables,
// texts and line lists.
size_t index(RollKind kind) { return static_cast<size_t>(kind); }

// Space-separated lists: classes taught, a guardian's students.
std::string joined(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& i : items) out += (out.empty() ? "" : " ") + i;
  return out;
}
// Splits on any run of whitespace, so empty text gives an empty list. Sorting makes the order in
// the file irrelevant: "P.4/2 P.4/1" and "P.4/1 P.4/2" give the same list. Repeated items stay in,
// and the callers' one-owner checks then report them.
std::vector<std::string> sortedList(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string item; in >> item;) out.push_back(item);
  std::sort(out.begin(), out.end());
  return out;
}

// Accepts the text only when all of it is one int. "12a" stops before the end, "+5" and " 5" do
// not start as a number for from_chars, and a value too large for int comes back as an error; each
// gives nullopt.
std::optional<int> integer(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [at, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || at != end || text.empty()) return std::nullopt;
  return value;
}

// Year before number, as in "2568/1". Reading and writing both use this form, so a term has the
// same key on either side.
std::string termKey(const Term& t) { return std::to_string(t.yearBe) + "/" + std::to_string(t.number); }

// One file's rows by column name, with the file's faults collected as "FILE:LINE: reason".
class FileReader {
 public:
  // Keeps a reference to the caller's error list, which must outlive the reader; faults from
  // successive files pile up in it in the order they are found.
  FileReader(RollKind kind, std::vector<std::string>& errors) : kind_(kind), errors_(errors) {}

  // Reads the file's rows; false (with the fault reported) when the text or the header is bad.
  bool read(const std::string& text) {
    auto parsed = readCsv(text);
    if (const auto* e = std::get_if<CsvError>(&parsed)) {
      fault(e->line, e->reason);
      return false;
    }
    rows_ = std::move(std::get<std::vector<CsvRow>>(parsed));
    if (rows_.empty()) {
      fault(1, "no header row");
      return false;
    }
    // A copy, because erasing the first row shifts the others down and a reference would then show
    // the first data row.
    const CsvRow header = rows_.front();
    rows_.erase(rows_.begin());
    bool ok = true;
    for (size_t i = 0; i < header.fields.size(); ++i) {
      const std::string& name = header.fields[i];
      const auto& known = kColumns[index(kind_)];
      if (std::find(known.begin(), known.end(), name) == known.end()) {
        fault(header.line, "unknown column \"" + name + "\"");
        ok = false;
      } else if (!column_.emplace(name, i).second) {
        fault(header.line, "column \"" + name + "\" twice");
        ok = false;
      }
    }
    // With unknown and repeated names already refused above, this leaves a good header holding
    // exactly the known columns, in whatever order. All header faults are reported before giving
    // up, not just the first.
    for (const std::string& name : kColumns[index(kind_)]) {
      if (!column_.count(name)) {
        fault(header.line, "missing column \"" + name + "\"");
        ok = false;
      }
    }
    width_ = header.fields.size();
    return ok;
  }

  // Visits each row whose field count matches the header.
  template <typename Visit>
  void eachRow(Visit visit) {
    for (const CsvRow& row : rows_) {
      if (row.fields.size() != width_) {
        fault(row.line, std::to_string(row.fields.size()) + " fields where the header has " + std::to_string(width_));
        continue;
      }
      // The field lookups and checks below read the current row through this pointer, so they may
      // be called only from within the visit.
      row_ = &row;
      visit(row.line);
    }
  }

  // Finds the field by column name, so the column order in the file does not matter. A name that
  // is not one of the kind's columns throws from at().
  const std::string& operator[](const std::string& name) const { return row_->fields[column_.at(name)]; }
  // A field that must not be empty.
  bool required(const std::string& name) {
    if (!(*this)[name].empty()) return true;
    fault(row_->line, "empty " + name);
    return false;
  }
  // A whole number, from `least` on.
  std::optional<int> number(const std::string& name, int least = INT_MIN) {
    // A number below the least is dropped here and so gets the same fault as text that is no
    // number: "0" for a student's number, read with a least of 1, is reported as bad, "from 1".
    auto n = integer((*this)[name]);
    if (n && *n < least) n.reset();
    if (!n)
      fault(row_->line, "bad " + name + " \"" + (*this)[name] + "\" (a whole number" +
                            (least > INT_MIN ? " from " + std::to_string(least) : std::string()) + ")");
    return n;
  }
  std::optional<int> date(const std::string& name) {
    const auto d = parseIsoDate((*this)[name]);
    if (!d) fault(row_->line, "bad date \"" + (*this)[name] + "\" in " + name + " (YYYY-MM-DD)");
    return d;
  }
  // False, with the fault reported, when `key` was on an earlier row.
  bool firstOf(const std::string& key, int line) {
    const auto [at, added] = seen_.emplace(key, line);
    if (!added)
      fault(line, "duplicate " + kColumns[index(kind_)][0] + " " + key + " (first on line " +
                      std::to_string(at->second) + ")");
    return added;
  }
  void fault(int line, const std::string& reason) {
    errors_.push_back(std::string(kFileNames[index(kind_)]) + ":" + std::to_string(line) + ": " + reason);
  }

 private:
  RollKind kind_;
  std::vector<std::string>& errors_;
  std::vector<CsvRow> rows_;
  std::map<std::string, size_t> column_;
  size_t width_ = 0;
  const CsvRow* row_ = nullptr;
  std::map<std::string, int> seen_;
};

}  // namespace

std::string rollFileName(RollKind kind) { return kFileNames[index(kind)]; }
// The order here is also the order in which rollRows must fill its fields. The first column's name
// doubles as the label in duplicate faults.
const std::vector<std::string>& rollColumns(RollKind kind) { return kColumns[index(kind)]; }

// Fields are filled by position to match the kind's columns. The keys take the same form as those
// the reader checks for duplicates, such as the ISO date for a holiday.
std::vector<RollRow> rollRows(const Roll& roll, RollKind kind) {
  std::vector<RollRow> rows;
  switch (kind) {
    case RollKind::Classes:
      for (const RollClass& c : roll.classes) rows.push_back({c.code, {c.code, c.nameEn, c.nameTh}});
      break;
    case RollKind::Staff:
      for (const RollStaff& s : roll.staff) {
        const Staff& p = s.person;
        rows.push_back({p.id,
                        {p.id, p.titleEn, p.firstEn, p.lastEn, p.titleTh, p.firstTh, p.lastTh, p.positionEn,
                         p.positionTh, s.role, joined(s.teaches), joined(s.assists)}});
      }
      break;
    case RollKind::Students:
      for (const RollStudent& s : roll.students) {
        const Student& p = s.person;
        rows.push_back({p.id,
                        {p.id, s.classCode, std::to_string(p.number), p.titleEn, p.firstEn, p.lastEn, p.titleTh,
                         p.firstTh, p.lastTh, p.nickEn, p.nickTh, s.cardId}});
      }
      break;
    case RollKind::Guardians:
      // The secret column is left empty, which reads back as no secret given.
      for (const RollGuardian& g : roll.guardians) rows.push_back({g.login, {g.login, "", g.name, joined(g.students)}});
      break;
    case RollKind::Terms:
      for (const Term& t : roll.terms) {
        rows.push_back({termKey(t),
                        {std::to_string(t.yearBe), std::to_string(t.number), isoDate(t.firstDay), isoDate(t.lastDay)}});
      }
      break;
    case RollKind::Holidays:
      for (const Holiday& h : roll.holidays) rows.push_back({isoDate(h.day), {isoDate(h.day), h.nameEn, h.nameTh}});
      break;
    case RollKind::Habits:
      for (const HabitType& h : roll.habits) {
        rows.push_back(
            {std::to_string(h.id),
             {std::to_string(h.id), std::to_string(h.category), h.code, h.nameEn, h.nameTh, std::to_string(h.points)}});
      }
      break;
  }
  return rows;
}

RollFolder readRollFolder(const std::filesystem::path& folder, const Roll& stored) {
  RollFolder out;
  // All files are read into memory before any is parsed, since a directory is listed in no
  // particular order while students need the classes and guardians need the students.
  std::array<std::string, kRollKinds.size()> texts;
  std::error_code ec;
  // When the folder cannot be opened, ec is set and the loop has nothing to visit; the check after
  // the loop reports it.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    const auto* known = std::find(std::begin(kFileNames), std::end(kFileNames), name);
    if (known == std::end(kFileNames)) {
      out.errors.push_back(name + ": not a roll file (" + joined({std::begin(kFileNames), std::end(kFileNames)}) + ")");
      continue;
    }
    const auto kind = static_cast<RollKind>(known - std::begin(kFileNames));
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // Tests the file stream, not the string stream. An empty file sets the failure flag only on
    // the latter, so it passes here and is reported later as having no header row.
    if (!in) {
      out.errors.push_back(name + ": cannot read");
      continue;
    }
    texts[index(kind)] = bytes.str();
    // Marks the file as held by the folder whatever its contents turn out to be; faults in its
    // header or rows do not take the mark away.
    out.present.insert(kind);
  }
  if (ec) {
    out.errors.push_back(folder.string() + ": " + ec.message());
    return out;
  }
  Roll& r = out.roll;
  // Starts with the stored classes and grows with each good row of the classes file, so staff and
  // students may name a class from either place.
  std::set<std::string> classes;
  for (const RollClass& c : stored.classes) classes.insert(c.code);

  // Does nothing for a kind whose file is absent. parseRow must return true exactly when it has
  // added one record to the roll: the line numbers are pushed in step, so the record at position i
  // of a kind has its line at position i of that kind's list.
  const auto readKind = [&](RollKind kind, auto parseRow) {
    if (!out.present.count(kind)) return;
    FileReader f(kind, out.errors);
    if (!f.read(texts[index(kind)])) return;
    f.eachRow([&](int line) {
      if (parseRow(f, line)) out.lines[index(kind)].push_back(line);
    });
  };

  readKind(RollKind::Classes, [&](FileReader& f, int line) {
    const auto code = ClassCode::parse(f["class"]);
    if (!code) {
      f.fault(line, "bad class \"" + f["class"] + "\" (a level P, M or K, grade and room: P.4/1)");
      return false;
    }
    // The checks stop at the first failure, so such a row gets one fault. The parsed code's own
    // text is used for the key and the record instead of the text as typed.
    if (!f.firstOf(code->text(), line) || !f.required("name_en") || !f.required("name_th")) return false;
    r.classes.push_back({code->text(), f["name_en"], f["name_th"]});
    classes.insert(code->text());
    return true;
  });
  // Fills the list from the column and stops at the first class that is neither stored nor in the
  // classes file. An empty column gives an empty list and passes.
  const auto knownClasses = [&](FileReader& f, int line, const std::string& column, std::vector<std::string>& into) {
    into = sortedList(f[column]);
    for (const std::string& c : into) {
      if (!classes.count(c)) {
        f.fault(line, "unknown class " + c + " in " + column);
        return false;
      }
    }
    return true;
  };

  // Shared by all staff rows, to hold each class to one teacher and one assistant. The two are
  // tracked apart, so one class can have both.
  std::map<std::string, std::pair<std::string, int>> teacherOf, assistantOf;  // class -> staff id, line
  readKind(RollKind::Staff, [&](FileReader& f, int line) {
    if (!f.required("id") || !f.firstOf(f["id"], line) || !f.required("first_en") || !f.required("first_th"))
      return false;
    RollStaff s;
    s.person = Staff{f["id"],       f["title_en"], f["first_en"],    f["last_en"],    f["title_th"],
                     f["first_th"], f["last_th"],  f["position_en"], f["position_th"]};
    s.role = f["role"];
    if (s.role != "teacher" && s.role != "staff") {
      f.fault(line, "bad role \"" + s.role + "\" (teacher or staff)");
      return false;
    }
    if (!knownClasses(f, line, "teaches", s.teaches) || !knownClasses(f, line, "assists", s.assists)) return false;
    for (auto [list, owners, what] :
         {std::tuple{&s.teaches, &teacherOf, "teacher"}, std::tuple{&s.assists, &assistantOf, "assistant"}}) {
      for (const std::string& c : *list) {
        const auto [at, added] = owners->emplace(c, std::pair{s.person.id, line});
        if (!added) {
          f.fault(line, c + " has its " + std::string(what) + " on line " + std::to_string(at->second.second) +
                            " (one a class)");
          return false;
        }
      }
    }
    r.staff.push_back(std::move(s));
    return true;
  });

  // Stored students count as known, so a guardian may name a student who is absent from the
  // students file.
  std::set<std::string> students;
  std::map<std::string, std::string> storedCards;  // card id -> student id
  for (const RollStudent& s : stored.students) {
    students.insert(s.person.id);
    storedCards[s.cardId] = s.person.id;
  }
  // Each maps to the line that first used it, so that a clash can name that line.
  std::map<std::string, int> cards, seats;
  readKind(RollKind::Students, [&](FileReader& f, int line) {
    if (!f.required("id") || !f.firstOf(f["id"], line) || !f.required("first_en") || !f.required("first_th") ||
        !f.required("card"))
      return false;
    const auto code = ClassCode::parse(f["class"]);
    if (!code || !classes.count(code->text())) {
      f.fault(line, "unknown class \"" + f["class"] + "\"");
      return false;
    }
    const auto number = f.number("number", 1);
    if (!number) return false;
    // Class and number together make the seat, so number 7 may occur in P.4/1 and in P.4/2, but
    // just once in each.
    const std::string seat = code->text() + " No." + std::to_string(*number);
    if (const auto [at, added] = seats.emplace(seat, line); !added) {
      f.fault(line, seat + " is taken on line " + std::to_string(at->second));
      return false;
    }
    const std::string& card = f["card"];
    if (const auto [at, added] = cards.emplace(card, line); !added) {
      f.fault(line, "card " + card + " is on line " + std::to_string(at->second) + " too");
      return false;
    }
    // A stored card may appear only with the student who already holds it. Two stored students
    // with their cards swapped are therefore both refused.
    if (const auto holder = storedCards.find(card); holder != storedCards.end() && holder->second != f["id"]) {
      f.fault(line, "card " + card + " belongs to student " + holder->second);
      return false;
    }
    // The converse of the check above: a stored student must come with the card already held, even
    // when the new card is free. A student not yet stored passes.
    for (const RollStudent& s : stored.students) {
      if (s.person.id == f["id"] && s.cardId != card) {
        f.fault(line, "student " + s.person.id + " holds card " + s.cardId + "; a card is not replaced by an import");
        return false;
      }
    }
    RollStudent s;
    s.person =
        Student{f["id"],      *number,      f["title_en"], f["first_en"], f["last_en"], f["title_th"], f["first_th"],
                f["last_th"], f["nick_en"], f["nick_th"],  code->level,   code->grade,  code->room,    0};
    s.classCode = code->text();
    s.cardId = card;
    r.students.push_back(std::move(s));
    students.insert(f["id"]);
    return true;
  });

  // Each student goes to one login across the file; a second guardian row naming the same student
  // is refused with the first one's login and line. A student named twice in one row is refused
  // too.
  std::map<std::string, std::pair<std::string, int>> guardianOf;  // student -> login, line
  readKind(RollKind::Guardians, [&](FileReader& f, int line) {
    if (!f.required("login") || !f.firstOf(f["login"], line)) return false;
    // The flag after the secret records whether the file gave one, so an empty column can be told
    // from a secret to set.
    RollGuardian g{f["login"], f["name"], f["secret"], !f["secret"].empty(), sortedList(f["students"])};
    for (const std::string& s : g.students) {
      if (!students.count(s)) {
        f.fault(line, "unknown student " + s);
        return false;
      }
      if (const auto [at, added] = guardianOf.emplace(s, std::pair{g.login, line}); !added) {
        f.fault(line, "student " + s + " is with " + at->second.first + " on line " +
                          std::to_string(at->second.second) + " (a card links to one account)");
        return false;
      }
    }
    r.guardians.push_back(std::move(g));
    return true;
  });

  readKind(RollKind::Terms, [&](FileReader& f, int line) {
    // All four fields are parsed before any is judged, so a row with several bad ones gets a fault
    // for each.
    const auto year = f.number("year_be", 1);
    const auto number = f.number("term", 1);
    const auto first = f.date("first_day");
    const auto last = f.date("last_day");
    if (!year || !number || !first || !last) return false;
    const Term t{*number, *year, *first, *last};
    if (!f.firstOf(termKey(t), line)) return false;
    // A term of a single day, with both dates equal, passes.
    if (t.lastDay < t.firstDay) {
      f.fault(line, "the term ends before it begins");
      return false;
    }
    r.terms.push_back(t);
    return true;
  });

  readKind(RollKind::Holidays, [&](FileReader& f, int line) {
    const auto day = f.date("date");
    // The key is built from the parsed day, so it has one form however the date was accepted.
    if (!day || !f.firstOf(isoDate(*day), line) || !f.required("name_en") || !f.required("name_th")) return false;
    r.holidays.push_back(Holiday{*day, f["name_en"], f["name_th"]});
    return true;
  });

  readKind(RollKind::Habits, [&](FileReader& f, int line) {
    const auto id = f.number("id", 1);
    const auto category = f.number("category", 1);
    // No lower bound, because bad habits carry negative points.
    const auto points = f.number("points");
    // The duplicate check uses the parsed number, so "7" and "07" count as the same id.
    if (!id || !category || !points || !f.firstOf(std::to_string(*id), line) || !f.required("name_en") ||
        !f.required("name_th"))
      return false;
    if (*category > 8) {
      f.fault(line, "bad category " + std::to_string(*category) + " (1 to 8)");
      return false;
    }
    r.habits.push_back(HabitType{*id, *category, f["code"], f["name_en"], f["name_th"], *points});
    return true;
  });
  return out;
}

void writeRollFolder(const std::filesystem::path& folder, const Roll& roll) {
  std::filesystem::create_directories(folder);
  for (RollKind kind : kRollKinds) {
    // The header row comes first and is written even when the kind has no records; such a file
    // reads back as present with nothing in it.
    std::vector<std::vector<std::string>> table{rollColumns(kind)};
    for (RollRow& row : rollRows(roll, kind)) table.push_back(std::move(row.fields));
    const auto path = folder / rollFileName(kind);
    // The text goes to a neighbouring temporary file and takes the real name only once it is fully
    // written, so a failed write leaves the earlier file of that name as it was.
    const auto temporary = folder / (rollFileName(kind) + ".tmp");
    {
      // Binary mode keeps the line ends as LF on every platform. The enclosing block closes the
      // file before it is renamed.
      std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
      out << writeCsv(table);
      // The flush pushes out buffered text, so a failed open, a failed write or a full disk shows
      // here and throws before the rename.
      if (!out.flush()) throw std::runtime_error("cannot write " + temporary.string());
    }
    std::filesystem::rename(temporary, path);
  }
}

}  // namespace school
