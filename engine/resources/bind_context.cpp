/*
 * Gives the default answers for field binding: file paths go through the Resources check, and
 * types get their demangled C++ name.
 */
#include "engine/resources/bind_context.h"

#include <cxxabi.h>

#include <cstdlib>

#include "engine/resources/resources.h"

bool BindContext::ResourceFile(std::string_view path, std::filesystem::path& out,
                               std::string& error) {
  return Resources::CheckedPath(path, out, error);
}

std::string BindContext::TypeName(std::type_index type) const {
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : type.name();
  // free takes null, so a failed demangle needs no branch.
  std::free(demangled);
  return name;
}
