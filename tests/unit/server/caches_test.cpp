// Cache files: writing, reading, deleting, freshness checks and the cache-or-fetch rule.
#include <gtest/gtest.h>

#include "server/caches.h"
#include "server/link.h"
#include "shell/app_shell.h"
#include "support/harness.h"
#include "wire/form.h"

namespace kelo {
namespace {

using test::Harness;

struct CacheFiles : ::testing::Test {
  CacheFiles() {
    h.start();
    // Answers the start-up request with a one-entry menu, so the tests begin online with the
    // configuration done.
    h.fake.http.reply(0, wire::encodeForm({{"mlist", "1"}}));
    h.deliver();
  }
  // Sets the cache file's age in milliseconds.
  void age(const std::string& name, std::int64_t ms) {
    // The file's time is moved back and the clock is left alone, so ageing a file runs no timers.
    h.fake.files.setModifiedMs(app.caches.cachePath(name), h.fake.timers.nowMs() - ms);
  }
  Harness h;
  // Bound before the constructor's body runs, so the harness must have its app before start() is
  // called.
  AppShell& app = *h.app;
};

TEST_F(CacheFiles, SaveReadAndDeleteUnderTheCachesFolder) {
  app.caches.SAVECACHE("dash", "a\u00A6b\u2192c");
  EXPECT_EQ(h.fake.files.read("KELO/Caches/dash.cache"), "a\u00A6b\u2192c");
  EXPECT_EQ(app.caches.readCache("dash"), "a\u00A6b\u2192c");
  // Sections are joined by arrows. The empty third one still counts and leaves the arrow at the
  // end, so reading gives three sections back.
  app.caches.saveSections("dash", {"x", "y", ""});
  EXPECT_EQ(app.caches.readCache("dash"), "x\u2192y\u2192");
  app.caches.DELCACHE("dash");
  EXPECT_FALSE(h.fake.files.exists("KELO/Caches/dash.cache"));
  app.caches.DELCACHE("dash");  // missing: ignored
  app.call("DELCACHE", "card");
  // A missing file gives nullopt, which differs from a file that is empty.
  EXPECT_EQ(app.caches.readCache("dash"), std::nullopt);
}

TEST_F(CacheFiles, AFailedWriteKeepsTheOldFile) {
  app.caches.SAVECACHE("card", "old");
  // The failure begins after the first write, so there is an old file to lose.
  h.fake.files.failWrites = true;
  app.caches.SAVECACHE("card", "new");
  EXPECT_EQ(app.caches.readCache("card"), "old");
}

TEST_F(CacheFiles, NamesThatCouldLeaveTheFolderAreRefused) {
  app.caches.SAVECACHE("keep", "x");
  // The last name is built with its length because a plain literal would end at the null character
  // and become "a", which is a valid name.
  for (const std::string& name : {std::string(""), std::string("."), std::string(".."), std::string("../escape"),
                                  std::string("a/b"), std::string("..\\escape"), std::string("a\0b", 3)}) {
    EXPECT_FALSE(Caches::validName(name)) << name;
    app.caches.SAVECACHE(name, "bad");
    EXPECT_EQ(app.caches.readCache(name), std::nullopt) << name;
  }
  // Joined to the folder without a check, this name would lead back to keep.cache itself, so the
  // file's survival shows that the name was refused.
  app.caches.DELCACHE("../Caches/keep");
  EXPECT_TRUE(h.fake.files.exists("KELO/Caches/keep.cache"));
  // The places where "../escape", "a/b" and the empty name would have been written.
  EXPECT_FALSE(h.fake.files.exists("KELO/escape.cache"));
  EXPECT_FALSE(h.fake.files.exists("KELO/Caches/a/b.cache"));
  EXPECT_FALSE(h.fake.files.exists("KELO/Caches/.cache"));
  EXPECT_TRUE(Caches::validName("classroom"));
}

// A file step of the test with counters for its request and draw steps.
struct Screen {
  // The two callbacks capture this, so a Screen has to stay where it was built; a copy would still
  // count on the first one.
  explicit Screen(AppShell& a, std::string cacheName, bool bypass) : app(a) {
    step.cache = std::move(cacheName);
    step.name = "TESTFILE";
    step.honoursBypass = bypass;
    step.sections = 3;
    step.request = [this] { ++requests; };
    step.draw = [this](const std::vector<std::string>& s) {
      ++draws;
      sections = s;
    };
  }
  void run() { app.caches.fileStep(step); }
  AppShell& app;
  FileStep step;
  int requests = 0;
  int draws = 0;
  std::vector<std::string> sections;
};

TEST_F(CacheFiles, YoungCacheIsDrawnAndAMinuteOldOneIsFetched) {
  Screen dash(app, "dash", true);
  app.caches.SAVECACHE("dash", "tiles\u2192vars");
  ASSERT_EQ(app.OFFLINE, 0);

  // One second inside the limit. At exactly 60,000 ms the file already counts as old, so the limit
  // itself is not fresh.
  age("dash", 59'000);
  dash.run();
  EXPECT_EQ(dash.draws, 1);
  EXPECT_EQ(dash.requests, 0);
  // The file has two sections and the step asks for three, so the last is filled with an empty
  // text.
  EXPECT_EQ(dash.sections, (std::vector<std::string>{"tiles", "vars", ""}));
  EXPECT_EQ(app.link.RunLatest, "TESTFILE");
  EXPECT_FALSE(app.nonet.visible);  // online: no banner

  age("dash", 60'000);
  dash.run();
  EXPECT_EQ(dash.draws, 1);
  EXPECT_EQ(dash.requests, 1);
}

TEST_F(CacheFiles, OfflineAnyAgeIsDrawnWithTheBanner) {
  Screen habit(app, "habit", true);
  app.caches.SAVECACHE("habit", "list");
  age("habit", 5LL * 24 * 3600 * 1000);
  app.OFFLINE = 1;
  habit.run();
  EXPECT_EQ(habit.draws, 1);
  EXPECT_EQ(habit.requests, 0);
  EXPECT_TRUE(app.nonet.visible);

  // Without a file there is nothing to draw, so the step sends its request even when offline.
  Screen none(app, "missing", true);
  none.run();
  EXPECT_EQ(none.requests, 1);
  EXPECT_EQ(none.draws, 0);
}

TEST_F(CacheFiles, LoadBypassIsConsumedByTheFirstHonouringScreenOnly) {
  Screen profile(app, "profile", false);
  Screen card(app, "card", true);
  Screen dash(app, "dash", true);
  for (const char* name : {"profile", "card", "dash"}) {
    app.caches.SAVECACHE(name, "young");
    // All three files are young, so a request can come from the bypass alone.
    age(name, 1000);
  }

  app.caches.LoadBYPASS = 1;
  profile.run();  // the profile screen ignores it and leaves it set
  EXPECT_EQ(profile.draws, 1);
  EXPECT_EQ(app.caches.LoadBYPASS, 1);

  card.run();
  EXPECT_EQ(card.requests, 1);
  EXPECT_EQ(card.draws, 0);
  EXPECT_EQ(app.caches.LoadBYPASS, 0);

  // This screen honours the bypass too, but card has used it up, so the young file is drawn.
  dash.run();
  EXPECT_EQ(dash.draws, 1);
  EXPECT_EQ(dash.requests, 0);
}

TEST_F(CacheFiles, AnUnsafeCacheNameNeverReadsAndFetches) {
  // The file lies exactly where "../secret" would lead from the caches folder, so a draw would
  // show that it had been read.
  h.fake.files.write("KELO/secret.cache", "x");
  Screen evil(app, "../secret", false);
  // Offline, a readable file of any age is drawn, so the request below cannot be put down to its
  // age.
  app.OFFLINE = 1;
  evil.run();
  EXPECT_EQ(evil.draws, 0);
  EXPECT_EQ(evil.requests, 1);
}

}  // namespace
}  // namespace kelo
