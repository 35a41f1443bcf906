// QtFiles: paths stay in the documents folder; a failed write leaves the old file whole.
#include "device_clock.h"
#include "qt_files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>

namespace runtime {
namespace {

QStringList entries(const QString& dir) {
  // Hidden entries are listed as well, so a temporary file with a leading dot could not go
  // unnoticed.
  return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

TEST(QtFiles, WritesReadsAndRemovesBelowTheDocumentsFolder) {
  QTemporaryDir tmp;
  // The docs folder and those below it are not made by the test, so the first write succeeds only
  // if QtFiles creates them.
  QtFiles files(tmp.path() + "/docs");
  EXPECT_TRUE(files.write("KELO/Caches/time.cache", "a¦b|c"));
  // An empty fallback turns a failed read into a plain mismatch, where dereferencing an empty
  // optional would be undefined.
  EXPECT_EQ(files.read("KELO/Caches/time.cache").value_or(""), "a¦b|c");
  EXPECT_TRUE(files.exists("KELO/Caches/time.cache"));
  EXPECT_TRUE(files.modifiedMs("KELO/Caches/time.cache").has_value());
  EXPECT_TRUE(files.write("KELO/Caches/time.cache", "new"));
  EXPECT_EQ(files.read("KELO/Caches/time.cache").value_or(""), "new");
  EXPECT_EQ(entries(tmp.path() + "/docs/KELO/Caches"), QStringList{"time.cache"}) << "no temporary file is left";
  EXPECT_TRUE(files.remove("KELO/Caches/time.cache"));
  EXPECT_FALSE(files.exists("KELO/Caches/time.cache"));
  EXPECT_TRUE(files.write("KELO/CachesImg/a/b.png", "x"));
  EXPECT_TRUE(files.removeTree("KELO/CachesImg"));
  // removeTree takes the named folder along with its contents but stops there: the parent KELO
  // stays.
  EXPECT_FALSE(QDir(tmp.path() + "/docs/KELO/CachesImg").exists());
  EXPECT_TRUE(QDir(tmp.path() + "/docs/KELO").exists());
}

TEST(QtFiles, TellsFileTimesOnTheDevicesClock) {
  // A device whose clock stands a week ahead of the machine's: a file written now is a few
  // seconds old on that clock, neither a week old nor from the future. Moving the clock on
  // later leaves the file's time where it was, and a file written after that takes the new time.
  QTemporaryDir tmp;
  std::int64_t machine = QDateTime::currentMSecsSinceEpoch();
  const std::int64_t week = 7LL * 24 * 3600 * 1000;
  DeviceClock clock(QTimeZone::utc(), [&] { return machine; });
  clock.shift(week);
  QtFiles files(tmp.path() + "/docs");
  files.tellTimesBy(clock);
  ASSERT_TRUE(files.write("KELO/Caches/time.cache", "x"));
  const auto age = [&](const char* path) { return clock.nowMs() - files.modifiedMs(path).value_or(0); };
  EXPECT_GE(age("KELO/Caches/time.cache"), -2000);
  EXPECT_LE(age("KELO/Caches/time.cache"), 60000);
  clock.shift(2 * 60 * 1000);
  EXPECT_GE(age("KELO/Caches/time.cache"), 2 * 60 * 1000 - 2000) << "the clock moved on, the file stayed";
  ASSERT_TRUE(files.write("KELO/Caches/dash.cache", "y"));
  EXPECT_LE(age("KELO/Caches/dash.cache"), 60000) << "written after the move";
}

TEST(QtFiles, RefusesPathsThatLeaveTheFolder) {
  QTemporaryDir tmp;
  QtFiles files(tmp.path() + "/docs");
  // This file lies beside docs, exactly where "../outside.txt" and "KELO/../../outside.txt" lead,
  // so a path that slipped through would overwrite or delete it.
  QFile outside(tmp.path() + "/outside.txt");
  ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
  outside.write("keep");
  outside.close();
  // The empty path and "." name the documents folder itself; accepting either in removeTree would
  // wipe all of it, hence the check on docs after the loop.
  for (const std::string bad : {"../outside.txt", "KELO/../../outside.txt", "/etc/hostname", "", ".", "a\\..\\b"}) {
    EXPECT_FALSE(files.write(bad, "x")) << bad;
    EXPECT_FALSE(files.read(bad).has_value()) << bad;
    EXPECT_FALSE(files.removeTree(bad)) << bad;
    EXPECT_FALSE(files.remove(bad)) << bad;
  }
  EXPECT_TRUE(QFile::exists(tmp.path() + "/outside.txt"));
  EXPECT_TRUE(QDir(tmp.path() + "/docs").exists());
  EXPECT_EQ(files.read("KELO/./x").has_value(), false);
}

TEST(QtFiles, WriteThatFailsHalfWayLeavesTheOldFile) {
  QTemporaryDir tmp;
  QtFiles files(tmp.path() + "/docs");
  const std::string old(2000, 'o');
  ASSERT_TRUE(files.write("KELO/Caches/dash.cache", old));

  // The file system refuses to grow a file past 4096 bytes: the new content is cut off.
  struct rlimit before {};
  // The limit holds for the whole process, so the old one is kept and put back for the tests that
  // follow.
  getrlimit(RLIMIT_FSIZE, &before);
  // By default SIGXFSZ ends the process. Ignored, it lets the oversized write return an error that
  // QtFiles can report.
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = before;
  // Only the soft limit is lowered. The hard limit stays, since an unprivileged process could not
  // raise it again.
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool wrote = files.write("KELO/Caches/dash.cache", std::string(100000, 'n'));
  // Limit and signal handler are restored before the expectations, so reading back and reporting
  // run under normal conditions.
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, previous);

  EXPECT_FALSE(wrote);
  EXPECT_EQ(files.read("KELO/Caches/dash.cache").value_or(""), old);
  EXPECT_EQ(entries(tmp.path() + "/docs/KELO/Caches"), QStringList{"dash.cache"});
}

TEST(QtFiles, WriteOverADirectoryFailsAndLeavesItAlone) {
  QTemporaryDir tmp;
  QtFiles files(tmp.path() + "/docs");
  // Writing a file below pf.cache makes pf.cache a directory, which the flat write then finds in
  // its way.
  ASSERT_TRUE(files.write("KELO/Caches/pf.cache/inner.txt", "inside"));
  EXPECT_FALSE(files.write("KELO/Caches/pf.cache", "flat"));
  EXPECT_EQ(files.read("KELO/Caches/pf.cache/inner.txt").value_or(""), "inside");
  EXPECT_EQ(entries(tmp.path() + "/docs/KELO/Caches"), QStringList{"pf.cache"});
}

}  // namespace
}  // namespace runtime
