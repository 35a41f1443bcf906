// The roll's admin commands as an operator runs them, on SQLite and (the pg. tests) on
// PostgreSQL: the sample roll into an empty store, re-imports, changed and broken files,
// export and import of the export.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "crypto.h"
#include "dates.h"
#include "images.h"
#include "pg_cluster.h"
#include "pg_connection.h"
#include "server_fixture.h"
#include "sql_store.h"
#include "sqlite_connection.h"
#include "time_zone.h"

namespace school::testing {
namespace {

namespace fs = std::filesystem;

// What one run of the server binary left behind. `status` is its exit code, or -1 when it did not
// exit normally.
struct Ran {
  int status = -1;
  std::string out, err;
};

// Binary mode keeps the bytes as they are, which the comparisons of exports rely on. A file that
// cannot be opened reads as an empty string.
std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces what the file held. The temporary stream closes at the end of the statement, so the
// text is written out before a command reads it.
void spit(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Runs kelo-school-server with `args`; its exit status, standard output and error.
Ran runServer(const fs::path& dir, const std::vector<std::string>& args) {
  // The command goes through a shell, so each argument is put in single quotes to keep spaces, as
  // in a school name, inside one argument. An argument must not contain a single quote itself.
  std::string command = KELO_SCHOOL_SERVER_BIN;
  for (const std::string& a : args) command += " '" + a + "'";
  const fs::path out = dir / "run.out", err = dir / "run.err";
  // Each run overwrites the same two files, so runs in one folder must follow one another; the
  // output is read back before returning.
  const int raw = std::system((command + " >" + out.string() + " 2>" + err.string()).c_str());
  // std::system gives a wait status, not an exit code: an exit with 2 has to be unpacked by
  // WEXITSTATUS before it compares equal to 2.
  return Ran{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(out), slurp(err)};
}

// Every file of the folder, by name, as bytes.
std::map<std::string, std::string> filesOf(const fs::path& folder) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) out[e.path().filename().string()] = slurp(e.path());
  return out;
}

// Clears the target first so no file of an earlier copy stays among the samples. Tests edit the
// copy and leave the shared samples alone.
fs::path copySamples(const fs::path& to) {
  fs::remove_all(to);
  fs::copy(KELO_ROLL_SAMPLES, to, fs::copy_options::recursive);
  return to;
}

// A new empty store: an SQLite file, or a database of the test cluster in a pg. run.
class RollImportTest : public ::testing::Test {
 protected:
  // With a cluster the tests run on PostgreSQL; without one they run on SQLite, unless
  // KELO_TEST_PG is set. Then the test is skipped, so a PostgreSQL run cannot pass by quietly
  // testing SQLite.
  void SetUp() override {
    std::string skipReason;
    pg_ = PgCluster::fromEnvironment(&skipReason);
    if (!pg_ && std::getenv("KELO_TEST_PG")) GTEST_SKIP() << skipReason;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and test name keep test processes that run side by side apart. The name of a
    // parameterized test contains a slash, so this can be a nested path, which create_directories
    // handles.
    dir_ = fs::temp_directory_path() / ("kelo-roll-" + std::to_string(::getpid()) + "-" + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    db_ = newStore("a");
  }
  // Runs after a skipped SetUp too, when there are no databases and `dir_` is empty. The error
  // code overload keeps a failed clean-up from throwing.
  void TearDown() override {
    if (pg_) {
      for (const std::string& name : databases_) pg_->dropDatabase(name);
    }
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  // Returns what --db and open() take: a file path on SQLite, where no file is made yet, or the
  // new database's URL. The database name is recorded before the database is created, so TearDown
  // covers it even if creation throws.
  std::string newStore(const std::string& tag) {
    if (!pg_) return (dir_ / (tag + ".db")).string();
    databases_.push_back("roll_" + std::to_string(::getpid()) + "_" + tag);
    return pg_->createEmptyDatabase(databases_.back());
  }
  // Opens the store directly, beside the command line, to check what a finished command left in
  // it.
  std::unique_ptr<SqlStore> open(const std::string& db) {
    return std::make_unique<SqlStore>(pg_ ? pgConnector(db) : sqliteConnector(db), 1);
  }
  Ran run(const std::vector<std::string>& args) { return runServer(dir_, args); }

  std::optional<PgCluster> pg_;
  std::vector<std::string> databases_;
  fs::path dir_;
  std::string db_;
};

TEST_F(RollImportTest, TheSampleRollFillsAnEmptyStoreAndAReimportChangesNothing) {
  // The dry run comes first, on the still empty store, so its report can be compared with that of
  // the real import below.
  const Ran dry = run({"admin", "import", "--db", db_, "--from", KELO_ROLL_SAMPLES, "--dry-run"});
  ASSERT_EQ(dry.status, 0) << dry.err;
  EXPECT_NE(dry.out.find("students.csv: added 51001 51002 51003 52001 52002\n"), std::string::npos) << dry.out;
  EXPECT_TRUE(open(db_)->roll().students.empty()) << "the dry run changed the store";

  const Ran first = run({"admin", "import", "--db", db_, "--from", KELO_ROLL_SAMPLES});
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.out, dry.out);
  for (const Ran* r : {&dry, &first}) {
    // The secrets in the sample files start with this text; neither output stream may repeat them,
    // in a dry run or a real one.
    EXPECT_EQ((r->out + r->err).find("roll-sample-"), std::string::npos) << "a secret was printed";
  }
  {
    // The block closes this store before the next command opens the same database.
    const auto store = open(db_);
    const Roll roll = store->roll();
    ASSERT_EQ(roll.classes.size(), 2u);
    ASSERT_EQ(roll.students.size(), 5u);
    EXPECT_EQ(roll.students[0].classCode, "P.4/1");
    EXPECT_EQ(roll.students[3].person.nickTh, "เอก");
    // The guardian signs in with her initial secret, hashed as sign-in keeps it, and has her
    // three students' cards.
    const auto record = store->passwordRecord("kanya.meesuk");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->hash, pbkdf2Hex(clientPasswordDigest("roll-sample-1"), record->salt, record->iterations));
    std::vector<std::string> cards;
    for (const LinkedCard& l : store->linkedCards(record->accountId)) cards.push_back(l.card.id);
    EXPECT_EQ(cards, (std::vector<std::string>{"51001", "51002", "52001"}));
    EXPECT_EQ(store->card("51002")->value3, "P.4/1-2");
    EXPECT_EQ(store->classroomsOf("20102").size(), 2u);
    EXPECT_FALSE(store->menu("parent").empty());
    ASSERT_EQ(store->holidays().size(), 4u);
    EXPECT_EQ(isoDate(store->holidays()[3].day), "2027-01-01");
  }
  const Ran again = run({"admin", "import", "--db", db_, "--from", KELO_ROLL_SAMPLES});
  ASSERT_EQ(again.status, 0) << again.err;
  // The whole output is compared, so a single row wrongly seen as changed fails the test.
  EXPECT_EQ(again.out, "nothing to change\n");
}

// The samples go into store "a", which is exported to "one"; that goes into store "b", which is
// exported to "two". The two exports are compared with each other, not with the samples, which
// need not be written the way the exporter writes.
TEST_F(RollImportTest, AnExportImportedIntoAnEmptyStoreExportsTheSameBytes) {
  ASSERT_EQ(run({"admin", "import", "--db", db_, "--from", KELO_ROLL_SAMPLES}).status, 0);
  ASSERT_EQ(run({"admin", "export", "--db", db_, "--to", (dir_ / "one").string()}).status, 0);
  const std::string other = newStore("b");
  const Ran imported = run({"admin", "import", "--db", other, "--from", (dir_ / "one").string()});
  ASSERT_EQ(imported.status, 0) << imported.err;
  ASSERT_EQ(run({"admin", "export", "--db", other, "--to", (dir_ / "two").string()}).status, 0);
  const auto one = filesOf(dir_ / "one");
  // Without the count, two empty exports would compare equal and pass.
  EXPECT_EQ(one.size(), 7u);
  EXPECT_EQ(one, filesOf(dir_ / "two"));
  // The export leaves the secrets out, and the import above must accept it all the same.
  EXPECT_EQ(one.at("guardians.csv").find("roll-sample"), std::string::npos) << "an export holds a secret";
}

TEST_F(RollImportTest, AChangedFileAppliesOnlyItsDifferencesAndKeepsWhoLeft) {
  ASSERT_EQ(run({"admin", "import", "--db", db_, "--from", KELO_ROLL_SAMPLES}).status, 0);
  const fs::path folder = copySamples(dir_ / "changed");
  // 51002 changes class, 51003 is gone from the file, 51004 is new; Kanya no longer has 52001.
  std::string students = slurp(folder / "students.csv");
  // 13 is the length of the text searched for. Should the samples change so that it is not found,
  // replace() throws on the npos position and the test fails instead of going on with an unedited
  // file.
  students.replace(students.find("51002,P.4/1,2"), 13, "51002,M.1/2,3");
  // Erases from the start of the 51003 row up to the start of the 52001 row, so its line break
  // goes too and no blank line is left.
  students.erase(students.find("51003,"), students.find("52001,") - students.find("51003,"));
  students += "51004,P.4/1,4,Miss,Ganya,Thongkham,ด.ญ.,กัญญา,ทองคำ,,,51004\n";
  spit(folder / "students.csv", students);
  std::string guardians = slurp(folder / "guardians.csv");
  guardians.replace(guardians.find("51001 51002 52001"), 17, "51001 51002");
  spit(folder / "guardians.csv", guardians);

  const Ran dry = run({"admin", "import", "--db", db_, "--from", folder.string(), "--dry-run"});
  ASSERT_EQ(dry.status, 0) << dry.err;
  // Compared as a whole: 52001 and the untouched files must not be mentioned. 51003 is reported as
  // kept, not as removed.
  EXPECT_EQ(dry.out,
            "students.csv: added 51004\n"
            "students.csv: changed 51002\n"
            "students.csv: not in the file, kept: 51003\n"
            "guardians.csv: changed kanya.meesuk\n");
  ASSERT_EQ(run({"admin", "import", "--db", db_, "--from", folder.string()}).status, 0);
  const auto store = open(db_);
  EXPECT_EQ(store->student("51002")->grade, 1);
  // The card's text is built from class and number, so the move from P.4/1 number 2 to M.1/2
  // number 3 must reach the card as well as the student.
  EXPECT_EQ(store->card("51002")->value3, "M.1/2-3");
  EXPECT_TRUE(store->student("51003")) << "a student who left is kept with her records";
  EXPECT_TRUE(store->student("51004"));
  const auto record = store->passwordRecord("kanya.meesuk");
  // Kanya had three cards; dropping 52001 from her row unlinks that one, though the student is
  // still in the roll.
  EXPECT_EQ(store->linkedCards(record->accountId).size(), 2u);
  // 51003 is still stored and still not in the file, so that note comes back on each import even
  // when nothing changes.
  EXPECT_EQ(run({"admin", "import", "--db", db_, "--from", folder.string()}).out,
            "nothing to change\nstudents.csv: not in the file, kept: 51003\n");
}

// One fault put into a copy of the samples: the first occurrence of `find` in `file` becomes
// `replace`. `expected` is given without its line break.
struct Broken {
  const char* name;
  const char* file;
  std::string find, replace;
  std::string expected;  // a line of the report
};

void PrintTo(const Broken& b, std::ostream* os) { *os << b.name; }

// The fixture already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class RollImportRefuses : public RollImportTest, public ::testing::WithParamInterface<Broken> {};

// Over a store holding the sample roll: the fault is named by file and line and nothing of
// any file is imported, though other files change too.
TEST_P(RollImportRefuses, NamingTheLineAndImportingNothing) {
  ASSERT_EQ(run({"admin", "import", "--db", db_, "--from", KELO_ROLL_SAMPLES}).status, 0);
  ASSERT_EQ(run({"admin", "export", "--db", db_, "--to", (dir_ / "before").string()}).status, 0);
  const fs::path folder = copySamples(dir_ / "broken");
  // A valid new row. It would show in the export if the import wrote some files before it met the
  // fault in another.
  spit(folder / "habits.csv", slurp(folder / "habits.csv") + "5,8,G801,Told the truth,พูดความจริง,0\n");
  const Broken& b = GetParam();
  // Read after the habit row was added, so the bad_category case, which edits habits.csv itself,
  // keeps that row.
  std::string text = slurp(folder / b.file);
  // Stops with the missing text named if the samples no longer contain it.
  ASSERT_NE(text.find(b.find), std::string::npos) << b.find;
  text.replace(text.find(b.find), b.find.size(), b.replace);
  spit(folder / b.file, text);

  // The fault must be reported the same way with and without --dry-run; the empty string stands
  // for no flag and is not passed on.
  for (const char* dryRun : {"--dry-run", ""}) {
    std::vector<std::string> args{"admin", "import", "--db", db_, "--from", folder.string()};
    if (*dryRun) args.push_back(dryRun);
    const Ran ran = run(args);
    EXPECT_NE(ran.status, 0);
    // The added line break makes sure the report line ends there, so a longer message does not
    // match.
    EXPECT_NE(ran.err.find(b.expected + "\n"), std::string::npos) << ran.err;
    EXPECT_NE(ran.err.find("nothing imported"), std::string::npos) << ran.err;
  }
  ASSERT_EQ(run({"admin", "export", "--db", db_, "--to", (dir_ / "after").string()}).status, 0);
  EXPECT_EQ(filesOf(dir_ / "before"), filesOf(dir_ / "after"));
}

INSTANTIATE_TEST_SUITE_P(
    RollImportTest, RollImportRefuses,
    ::testing::Values(
        Broken{"bad_quoting", "students.csv", "51003,P.4/1,3,Miss", "51003,P.4/1,3,\"Miss",
               "students.csv:4: a quoted field is never closed"},
        Broken{"missing_column", "staff.csv", ",role,", ",", "staff.csv:1: missing column \"role\""},
        Broken{"short_row", "terms.csv", "2569,2,2026-11-02,2027-03-31", "2569,2,2026-11-02",
               "terms.csv:3: 3 fields where the header has 4"},
        Broken{"unknown_class", "students.csv", "52002,M.1/2", "52002,M.3/9",
               "students.csv:6: unknown class \"M.3/9\""},
        Broken{"duplicate_id", "students.csv", "52002,", "51001,",
               "students.csv:6: duplicate id 51001 (first on line 2)"},
        Broken{"bad_date", "terms.csv", "2027-03-31", "2027-02-30",
               "terms.csv:3: bad date \"2027-02-30\" in last_day (YYYY-MM-DD)"},
        Broken{"number_in_class_from_one", "students.csv", "52002,M.1/2,2", "52002,M.1/2,0",
               "students.csv:6: bad number \"0\" (a whole number from 1)"},
        Broken{"bad_category", "habits.csv", "4,7,G701", "4,9,G701", "habits.csv:5: bad category 9 (1 to 8)"},
        Broken{"holiday_twice", "holidays.csv", "2026-12-10", "2026-12-7",
               "holidays.csv:3: duplicate date 2026-12-07 (first on line 2)"},
        Broken{"unknown_student", "guardians.csv", "51003", "59999", "guardians.csv:3: unknown student 59999"},
        Broken{"duplicate_login", "guardians.csv", "preecha.srisawat,roll-sample-2", "kanya.meesuk,x",
               "guardians.csv:3: duplicate login kanya.meesuk (first on line 2)"},
        Broken{"card_of_another_student", "students.csv", "Fon,ฝน,52002", "Fon,ฝน,52001",
               "students.csv:6: card 52001 is on line 5 too"},
        Broken{"bad_role", "staff.csv", "เจ้าหน้าที่การเงิน,staff", "เจ้าหน้าที่การเงิน,boss",
               "staff.csv:4: bad role \"boss\" (teacher or staff)"}),
    [](const auto& info) { return std::string(info.param.name); });

// Over the demo school: a row that conflicts with the stored school is found while the import
// writes; it is named by file and line and the writes before it are undone.
using RollOnDemoTest = SchoolServerTest;

TEST_F(RollOnDemoTest, AConflictWithTheStoredSchoolNamesItsLineAndUndoesEveryWrite) {
  // The command gets the same database that the fixture's server uses, as a URL or as a file path.
  const std::string db = pg_ ? pg_->url(database_) : (dir_ / "school.db").string();
  struct Conflict {
    std::string guardians, expected;
  };
  // In the first case new.mum's row is fine and the clash comes one line later, so her account
  // must be undone too. In the second her own row asks for a card that another account holds. Both
  // also bring in the new student 41031.
  for (const Conflict& c : {Conflict{"login,secret,name,students\nnew.mum,s3cret-x,New Mum,41031\nwanida,,W,41030\n",
                                     "guardians.csv:3: login wanida belongs to a teacher account\n"},
                            Conflict{"login,secret,name,students\nnew.mum,s3cret-x,New Mum,41001\n",
                                     "guardians.csv:2: the card of student 41001 is linked to another account\n"}}) {
    const fs::path folder = dir_ / "roll";
    fs::remove_all(folder);
    fs::create_directories(folder);
    spit(folder / "students.csv",
         "id,class,number,title_en,first_en,last_en,title_th,first_th,last_th,nick_en,nick_th,card\n"
         "41031,P.4/1,31,Miss,Ganya,Thongkham,ด.ญ.,กัญญา,ทองคำ,,,41031\n");
    spit(folder / "guardians.csv", c.guardians);
    const std::string before = dump();
    const Ran ran = runServer(dir_, {"admin", "import", "--db", db, "--from", folder.string()});
    EXPECT_EQ(ran.status, 1);
    // The error output is compared whole: one conflict line, then the notice that nothing was
    // imported.
    EXPECT_EQ(ran.err, c.expected + "nothing imported\n");
    EXPECT_EQ(ran.out.find("s3cret"), std::string::npos);
    // The dump taken before the import must match exactly, so neither the student nor the new
    // login may remain.
    EXPECT_EQ(dump(), before);
  }
}

// Help exits with 0 and prints to standard output; an unknown flag exits with 2 and is named on
// standard error. Status 1 is what a refused import gives in the test above.
TEST_F(RollImportTest, CommandsAnswerHelpAndRefuseBadFlags) {
  for (const char* command : {"import", "export", "school"}) {
    const Ran help = run({"admin", command, "--help"});
    EXPECT_EQ(help.status, 0) << command;
    EXPECT_NE(help.out.find("usage: kelo-school-server admin " + std::string(command)), std::string::npos);
    const Ran bad = run({"admin", command, "--db", db_, "--prot", "9000"});
    EXPECT_EQ(bad.status, 2) << command;
    EXPECT_NE(bad.err.find("unknown flag --prot"), std::string::npos) << bad.err;
  }
}

// The roll is imported first because the settings must also reach cards that already exist. The
// refused commands run after the good one, so the store read at the end also shows that they
// changed neither the zone nor the opening time.
TEST_F(RollImportTest, SchoolSettingsSetTheNameOnTheCardsAndRefuseAnUnknownZone) {
  ASSERT_EQ(run({"admin", "import", "--db", db_, "--from", KELO_ROLL_SAMPLES}).status, 0);
  const Ran set = run({"admin", "school", "--db", db_, "--name-en", "Ban Nong School", "--name-th", "โรงเรียนบ้านหนอง",
                       "--timezone", "Asia/Ho_Chi_Minh", "--opening", "07:45"});
  ASSERT_EQ(set.status, 0) << set.err;
  EXPECT_NE(set.out.find("timezone: Asia/Ho_Chi_Minh\nopening: 07:45\n"), std::string::npos) << set.out;
  EXPECT_NE(set.out.find("term: 2/2569 2026-11-02 2027-03-31\n"), std::string::npos) << set.out;
  const Ran zone = run({"admin", "school", "--db", db_, "--timezone", "Asia/Nowhere"});
  EXPECT_EQ(zone.status, 2);
  EXPECT_NE(zone.err.find("unknown time zone Asia/Nowhere"), std::string::npos);
  // Each of these must be refused: a name in one language without the other, an hour past 23, and
  // an hour without its leading zero.
  for (const std::vector<std::string>& bad :
       {std::vector<std::string>{"--name-en", "Only English"}, {"--opening", "24:00"}, {"--opening", "7:45"}}) {
    std::vector<std::string> args{"admin", "school", "--db", db_};
    args.insert(args.end(), bad.begin(), bad.end());
    EXPECT_EQ(run(args).status, 2) << bad[1];
  }
  const auto store = open(db_);
  EXPECT_EQ(store->meta(kTimeZoneKey), "Asia/Ho_Chi_Minh");
  EXPECT_EQ(store->meta(kOpeningTimeKey), "07:45");
  // The school's name is on student and staff cards alike, but in different fields: here the Thai
  // name on a student's card, below the English one on a staff card.
  EXPECT_EQ(store->card("51001")->value2Th, "โรงเรียนบ้านหนอง");
  EXPECT_EQ(store->card("T20200")->value3, "Ban Nong School");
}

// The school's photos: each checked and re-encoded, a student's kept under her card's id; a
// file that is no picture, or names nobody, stores none of them.
TEST_F(RollImportTest, PhotosOfTheRollAreStoredAllOrNone) {
  ASSERT_EQ(run({"admin", "import", "--db", db_, "--from", KELO_ROLL_SAMPLES}).status, 0);
  const fs::path photos = dir_ / "photos", data = dir_ / "data";
  fs::create_directories(photos / "students");
  fs::create_directories(photos / "staff");
  // Made as PNG on purpose: the stored pictures are .jpg, so finding them shows that the import
  // converted the format.
  const std::string png = encodePng(Canvas(153, 220, Rgba{200, 120, 90, 255}));
  spit(photos / "students" / "51002.png", png);
  spit(photos / "staff" / "20200.png", png);
  const std::vector<std::string> args{"admin", "pictures", "--db", db_, "--data", data.string(), "--from",
                                      photos.string()};
  // Each case puts one bad file beside the two good ones. The good 51002 must then not be stored
  // either, which shows that all files are checked before one is kept.
  for (const auto& [file, says] : std::vector<std::pair<std::string, std::string>>{
           {"students/51001.png", "students/51001.png: not a JPEG or PNG picture"},
           {"students/99999.png", "students/99999.png: no student with a card 99999"},
           {"staff/notes.txt", "staff/notes.txt: not a .jpg or .png file"}}) {
    // Only 51001 gets broken contents. The other two hold a real picture, so they can be refused
    // only for the unknown card or the file's extension.
    spit(photos / file, file.find("51001") != std::string::npos ? std::string("not a picture") : png);
    const Ran refused = run(args);
    EXPECT_EQ(refused.status, 1) << file;
    EXPECT_NE(refused.err.find(says), std::string::npos) << refused.err;
    EXPECT_FALSE(fs::exists(data / "stdPic" / "51002.jpg")) << file;
    // Removed so that the next case, and the good runs after the loop, meet no fault but their
    // own.
    fs::remove(photos / file);
  }
  const Ran dry = run({"admin", "pictures", "--db", db_, "--data", data.string(), "--from", photos.string(), "--dry-run"});
  ASSERT_EQ(dry.status, 0) << dry.err;
  // The dry run succeeds, as the folder is now in order, but must not write the picture.
  EXPECT_FALSE(fs::exists(data / "stdPic" / "51002.jpg"));
  const Ran stored = run(args);
  ASSERT_EQ(stored.status, 0) << stored.err;
  EXPECT_NE(stored.out.find("adds stdPic/51002.jpg"), std::string::npos) << stored.out;
  const auto info = inspectImage(slurp(data / "stdPic" / "51002.jpg"));
  ASSERT_TRUE(info);
  // The width of the 153 by 220 source is kept through the conversion.
  EXPECT_EQ(info->width, 153);
  EXPECT_TRUE(fs::exists(data / "emPic" / "20200.jpg"));
  // The same command again finds the picture in place, so it reports a replacement where the first
  // run reported an addition.
  EXPECT_NE(run(args).out.find("replaces stdPic/51002.jpg"), std::string::npos);
}

}  // namespace
}  // namespace school::testing
