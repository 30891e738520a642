#pragma once
// The C++20 coroutine library. Every toolchain of the project has <coroutine>
// except the browser build's (emscripten 3.1.6), whose libc++ ships only the
// Coroutines TS header: there its names are brought into std, which is what
// the compiler looks up for co_await either way.

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
