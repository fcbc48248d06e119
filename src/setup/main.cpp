// corvane-input-setup: run as root through pkexec, gives the user at the seat
// access to the mice and the virtual input device (and with --keyboards to the
// keyboards). It takes no other input: no path, user name or command comes
// from outside, and nothing runs through a shell.
#include "platform/linux/InputAccessSetup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using corvane::InputAccessSetup;

namespace {

// Writes the file whole or not at all: a temporary beside it, then a rename.
bool writeFile(const char* path, const std::string& text) {
  const std::string temporary = std::string(path) + ".corvane-new";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) return false;
  const bool written = ::write(fd, text.data(), text.size()) == ssize_t(text.size()) && ::fchmod(fd, 0644) == 0 &&
                       ::fsync(fd) == 0;
  ::close(fd);
  if (!written || ::rename(temporary.c_str(), path) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

// Runs a system program from the fixed system folders with a fixed environment.
int run(const std::vector<std::string>& command) {
  static const char* const kFolders[] = {"/usr/sbin/", "/usr/bin/", "/sbin/", "/bin/"};
  std::string program;
  for (const char* folder : kFolders) {
    const std::string candidate = folder + command[0];
    if (::access(candidate.c_str(), X_OK) == 0) {
      program = candidate;
      break;
    }
  }
  if (program.empty()) return 127;
  std::vector<char*> argv;
  for (const std::string& part : command) argv.push_back(const_cast<char*>(part.c_str()));
  argv.push_back(nullptr);
  char path[] = "PATH=/usr/sbin:/usr/bin:/sbin:/bin";
  char* envp[] = {path, nullptr};
  const pid_t pid = ::fork();
  if (pid < 0) return 126;
  if (pid == 0) {
    ::execve(program.c_str(), argv.data(), envp);
    ::_exit(127);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 126;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  const InputAccessSetup::Parsed parsed = InputAccessSetup::parseArguments(arguments);
  if (!parsed.options) {
    std::fprintf(stderr, "%s: %s\nusage: %s [%s]\n", InputAccessSetup::kProgramName, parsed.error.c_str(),
                 InputAccessSetup::kProgramName, InputAccessSetup::kKeyboardsArgument);
    return 2;
  }
  if (::geteuid() != 0) {
    std::fprintf(stderr, "%s: must run as root (through pkexec)\n", InputAccessSetup::kProgramName);
    return 1;
  }
  ::umask(022);
  if (!writeFile(InputAccessSetup::kRulePath, InputAccessSetup::ruleText()) ||
      !writeFile(InputAccessSetup::kModulesPath, "uinput\n")) {
    std::fprintf(stderr, "%s: cannot write the rule: %s\n", InputAccessSetup::kProgramName, std::strerror(errno));
    return 1;
  }
  if (parsed.options->keyboards) {
    if (!writeFile(InputAccessSetup::kKeyboardRulePath, InputAccessSetup::keyboardRuleText())) return 1;
  } else {
    ::unlink(InputAccessSetup::kKeyboardRulePath);  // keyboards closed again
  }
  int failures = 0;
  for (const auto& command : InputAccessSetup::commands()) failures += run(command) != 0;
  return failures == 0 ? 0 : 3;
}
