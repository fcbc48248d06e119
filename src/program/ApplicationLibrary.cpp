#include "program/ApplicationLibrary.h"

#include <climits>
#include <cstring>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane::ApplicationLibrary {

std::vector<std::string> candidates(const std::string& programPath, const std::string& installedFolder) {
  const size_t slash = programPath.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string(".") : programPath.substr(0, slash);
  return {folder + "/" + kFileName, folder + "/" + installedFolder + "/" + kFileName};
}

std::vector<std::string> candidates() {
  // The executable itself, so that neither a symbolic link to it, nor the environment, nor the
  // current folder decides which code is loaded.
  char program[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", program, sizeof program - 1);
  if (length <= 0 || program[0] != '/') return {};
  return candidates(std::string(program, size_t(length)), CORVANE_APPLICATION_LIBRARY_FOLDER);
}

Loaded load(const std::vector<std::string>& paths, const char* expectedBuild) {
  const std::string name = kFileName;
  if (paths.empty())
    return {nullptr, "Corvane cannot tell where its program file is, so it cannot find its application library (" +
                         name + ")."};
  std::string path;
  for (const std::string& candidate : paths) {
    struct stat info {};
    if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
      path = candidate;
      break;
    }
  }
  if (path.empty()) {
    std::string looked;
    for (const std::string& candidate : paths) looked += (looked.empty() ? "" : " and ") + candidate;
    return {nullptr, "Corvane's application library (" + name + ") is missing; it was looked for at " + looked +
                         ". Reinstall Corvane."};
  }
  // Never unloaded: the application runs until the process ends. Its functions are bound when
  // first called, as a program's own are; binding them all at once costs a start about a third more.
  void* handle = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (!handle) {
    const char* why = ::dlerror();
    return {nullptr, "Corvane's application library " + path + " cannot be loaded: " + (why ? why : "unknown error")};
  }
  const auto* build = static_cast<const char*>(::dlsym(handle, ApplicationEntry::kBuildSymbol));
  auto main = reinterpret_cast<ApplicationEntry::Main>(::dlsym(handle, ApplicationEntry::kMainSymbol));
  if (!build || !main) {
    ::dlclose(handle);
    return {nullptr, path + " is not Corvane's application library, or belongs to an incompatible version. "
                            "Reinstall Corvane."};
  }
  // Bounded: a foreign library's text need not end where ours does.
  const std::string libraryBuild(build, ::strnlen(build, 64));
  if (libraryBuild != expectedBuild) {
    ::dlclose(handle);
    return {nullptr, "Corvane's application library " + path + " belongs to Corvane " + libraryBuild +
                         ", but this program is Corvane " + expectedBuild + ". Reinstall Corvane."};
  }
  return {main, {}};
}

}  // namespace corvane::ApplicationLibrary
