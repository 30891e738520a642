/*
 * Logs what escapes a routine's body and frees the coroutine frames that a Routine still owns.
 */
#include "engine/core/routine.h"

#include "engine/log/log.h"

void Routine::promise_type::unhandled_exception() {
  try {
    // Rethrowing the exception in flight lets the handlers below tell its type.
    throw;
  } catch (const std::exception& e) {
    Debug::LogException(std::string("core: routine threw: ") + e.what());
  } catch (...) {
    Debug::LogException("core: routine threw an unknown exception");
  }
}

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    // The old frame must go before its only handle here is overwritten.
    if (handle_) handle_.destroy();
    handle_ = other.handle_;
    other.handle_ = nullptr;
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}
