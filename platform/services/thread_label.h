#pragma once
// Short labels for threads in stored records: "main" for the process's main
// thread, the name a thread gave itself, or "thread-N" for an unnamed one.

#include <string>
#include <string_view>

/// The calling thread's label.
std::string CurrentThreadLabel();
/// Names the calling thread (at most 15 characters are kept).
void SetCurrentThreadName(std::string_view name);
