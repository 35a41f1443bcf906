// The demo school for the server's fuzz targets: seeded once per process in a temporary
// folder that goes at exit. Inputs share it, so what one input changes the next one sees.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "clock.h"
#include "demo_seed.h"
#include "school_service.h"
#include "sql_store.h"
#include "sqlite_connection.h"

namespace kelo::fuzz {

struct DemoSchool {
  DemoSchool()
      : dir(std::filesystem::temp_directory_path() / ("kelo-fuzz-school-" + std::to_string(::getpid()))),
        clock(1773111600, 7 * 3600) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    store = std::make_unique<school::SqlStore>(school::sqliteConnector((dir / "school.db").string()), 2);
    if (!school::seedDemoSchool(*store, clock, dir / "data")) std::abort();
    service = std::make_unique<school::SchoolService>(*store, clock, dir / "data");
  }
  ~DemoSchool() {
    service.reset();
    store.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }

  std::filesystem::path dir;
  school::ManualClock clock;
  std::unique_ptr<school::SqlStore> store;
  std::unique_ptr<school::SchoolService> service;
};

// The one school of this process, removed at exit.
inline DemoSchool& demoSchool() {
  static DemoSchool school;
  return school;
}

}  // namespace kelo::fuzz
