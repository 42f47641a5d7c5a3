#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace nimbrel::test {

// Runs nimbrel-sim for one test: starts it with the given options, waits for its "ready" line
// and stops it with SIGTERM on destruction. The simulator listens on the fixed compiled-in
// ports, so a machine-wide lock keeps test programs that use it (from any build tree) from
// running it twice at once.
class SimProcess {
 public:
  explicit SimProcess(std::vector<std::string> options = {});
  ~SimProcess();

  // Sends SIGTERM and waits; the exit status as waitpid reports it (-1 if it was not running).
  int stop();
  pid_t pid() const { return pid_; }

  static std::string executable();

  SimProcess(const SimProcess&) = delete;
  SimProcess& operator=(const SimProcess&) = delete;

 private:
  pid_t pid_ = -1;
  int lockFd_ = -1;
};

}  // namespace nimbrel::test
