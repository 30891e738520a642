#pragma once
// Runs test code on a thread that file permissions hold back even when the
// tests run as root: the thread gives up the capabilities that override them
// (capabilities belong to a thread on Linux), so there a file without write
// permission cannot be opened for writing, and a folder without it cannot
// take a new name. Other threads (the store worker) keep theirs.

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <functional>
#include <thread>

/// Runs work on such a thread and waits for it. False (work not run) when
/// the thread could not give the capabilities up.
inline bool RunWithFilePermissionsEnforced(const std::function<void()>& work) {
  bool ran = false;
  std::thread thread([&] {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (syscall(SYS_capget, &header, data) != 0) return;
    data[0].effective &=
        ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
    if (syscall(SYS_capset, &header, data) != 0) return;
    work();
    ran = true;
  });
  thread.join();
  return ran;
}
