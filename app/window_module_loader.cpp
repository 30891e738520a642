/*
 * Finds the shared library beside the running executable, checks that its function table fits this
 * build, and hands that one table to later callers. The browser branch returns the linked table
 * directly and has no failure path.
 */
#include "app/window_module_loader.h"

#include <cstdio>

#if !defined(__EMSCRIPTEN__)
#include <dlfcn.h>

#include <filesystem>
#include <system_error>
#endif

#if defined(__EMSCRIPTEN__)

// The browser build links the module's code into the page.
const WindowModuleApi* LoadWindowModule(std::string&) {
  return FishflingWindowModule();
}

#else

namespace {

std::filesystem::path ModulePath() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // When the link cannot be read, the working directory is searched instead.
  return (ec ? std::filesystem::current_path(ec) : exe.parent_path()) / kWindowModuleFile;
}

const WindowModuleApi* Open(std::string& error) {
  const std::filesystem::path path = ModulePath();
  // Every symbol is bound now: a module that does not fit this executable
  // is refused here, not in the middle of a run.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    // dlerror clears its message once read, so it is called a single time and kept.
    const char* why = dlerror();
    error = "the window module cannot be loaded: " + std::string(why ? why : path.string());
    return nullptr;
  }
  using Entry = const WindowModuleApi* (*)();
  auto entry = reinterpret_cast<Entry>(dlsym(handle, "FishflingWindowModule"));
  const WindowModuleApi* api = entry ? entry() : nullptr;
  // Checked before any function pointer in the table is used. A missing entry point leaves api
  // null and ends here too.
  if (!api || api->version != kWindowModuleVersion || api->size != sizeof(WindowModuleApi)) {
    error = "the window module " + path.string() + " is not this build's (rebuild fishfling)";
    // api points into the module, so it must not be read after this.
    dlclose(handle);
    return nullptr;
  }
  return api;
}

}  // namespace

const WindowModuleApi* LoadWindowModule(std::string& error) {
  static const WindowModuleApi* loaded = nullptr;
  // A failed open leaves loaded null, so the next call tries again.
  if (!loaded) loaded = Open(error);
  return loaded;
}

#endif

bool LoadWindowModuleIfDrawing(bool draws, const WindowModuleApi*& drawing) {
  drawing = nullptr;
  if (!draws) return true;
  std::string error;
  drawing = LoadWindowModule(error);
  if (!drawing) std::fprintf(stderr, "fishfling: %s\n", error.c_str());
  return drawing != nullptr;
}
