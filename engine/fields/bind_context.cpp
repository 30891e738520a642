/*
 * Supplies the defaults for a context without resource files or registered type names.
 */
#include "engine/fields/bind_context.h"

#include <cxxabi.h>

#include <cstdlib>

bool BindContext::ResourceFile(std::string_view, std::filesystem::path&, std::string& error) {
  error = "resource files cannot be named here";
  return false;
}

std::string BindContext::TypeName(std::type_index type) const {
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  // The mangled name is the fallback; the text is copied before its buffer is freed.
  std::string name = status == 0 && demangled ? demangled : type.name();
  std::free(demangled);
  return name;
}
