// Measurements that need a process of their own: the module must be loaded fresh, or with other memory hooks.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <type_traits>

#include "workload.h"

namespace velm::bench {

// Runs `measure` in a child process and returns the value that it computed there.
template <class Measure>
auto in_child(Measure measure) {
  using Value = decltype(measure());
  static_assert(std::is_trivially_copyable_v<Value>);
  int ends[2];
  if (pipe(ends) != 0) fail("no pipe");
  const pid_t child = fork();
  if (child < 0) fail("no fork");
  if (child == 0) {
    close(ends[0]);
    const Value value = measure();
    const bool written = write(ends[1], &value, sizeof value) == static_cast<ssize_t>(sizeof value);
    _exit(written ? 0 : 1);
  }
  close(ends[1]);
  Value value{};
  const bool read_whole = read(ends[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value);
  close(ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!read_whole || !WIFEXITED(status) || WEXITSTATUS(status) != 0) fail("a measuring process failed");
  return value;
}

}  // namespace velm::bench
