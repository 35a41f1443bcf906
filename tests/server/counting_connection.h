// A connection that runs another and logs every statement it sends to the database, with
// the thread that sent it, so that a test can count what one request costs.
#pragma once

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sql_connection.h"

namespace school::testing {

struct SentStatement {
  std::thread::id thread;
  std::string sql;
};

class StatementLog {
 public:
  void add(std::string sql);
  void clear();
  std::vector<SentStatement> sent() const;

 private:
  mutable std::mutex mutex_;
  std::vector<SentStatement> sent_;
};

// Connections made by `connect` whose statements go into `log`: each run of a prepared
// statement and each exec is one round trip; transaction control is left out.
SqlConnector countingConnector(SqlConnector connect, StatementLog& log);

}  // namespace school::testing
