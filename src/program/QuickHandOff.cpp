#include "program/QuickHandOff.h"

#include "program/HandOffSocket.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane::QuickHandOff {
namespace {

// What the full start's hand-over limit allows, and the same answer wait.
constexpr size_t kMaxRequestBytes = 256 * 1024;
constexpr int kAnswerMs = 1000;

bool isUnreserved(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

// An absolute path of unreserved characters: no empty, "." or ".." segment between slashes, no
// trailing slash.
bool isPlainPath(const std::string& text) {
  if (text.empty() || text.front() != '/') return false;
  size_t segmentStart = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '/') {
      if (!isUnreserved(text[i])) return false;
      continue;
    }
    const std::string segment = text.substr(segmentStart, i - segmentStart);
    // A leading slash makes an empty first segment; any other empty segment is a double slash.
    if ((segment.empty() && segmentStart != 0) || segment == "." || segment == "..") return false;
    segmentStart = i + 1;
  }
  return true;
}

// Dot-separated lower-case names, each starting with a letter: nothing that Qt would read as an
// address or decode as an international name ("xn--").
bool isPlainHost(const std::string& host) {
  size_t start = 0;
  for (;;) {
    size_t end = host.find('.', start);
    if (end == std::string::npos) end = host.size();
    const std::string label = host.substr(start, end - start);
    if (label.empty() || !(label.front() >= 'a' && label.front() <= 'z') || label.back() == '-' ||
        label.find("--") != std::string::npos)
      return false;
    for (const char c : label)
      if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
    if (end == host.size()) return true;
    start = end + 1;
  }
}

// A link whose scheme, host, path and query all read the same once parsed and encoded again:
// lower-case scheme and host, nothing to percent-encode.
bool isPlainLink(const std::string& argument) {
  const size_t colon = argument.find(':');
  if (colon == std::string::npos || colon == 0 || !(argument[0] >= 'a' && argument[0] <= 'z')) return false;
  for (size_t i = 1; i < colon; ++i) {
    const char c = argument[i];
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '.' || c == '-')) return false;
  }
  // Always with an authority: Qt adds one to some schemes ("file:/x" becomes "file:///x").
  std::string rest = argument.substr(colon + 1);
  if (rest.rfind("//", 0) != 0) return false;
  const size_t end = rest.find_first_of("/?#", 2);
  const std::string host = rest.substr(2, end == std::string::npos ? std::string::npos : end - 2);
  if (!host.empty() && !isPlainHost(host)) return false;
  rest = end == std::string::npos ? std::string() : rest.substr(end);
  const size_t question = rest.find('?');
  const std::string path = rest.substr(0, question);
  if (!path.empty() && !isPlainPath(path)) return false;
  if (question == std::string::npos) return true;
  const std::string query = rest.substr(question + 1);
  for (const char c : query)
    if (!isUnreserved(c) && c != '=' && c != '&') return false;
  return true;
}

// Recognised the way the full start does: a scheme before the first colon.
bool looksLikeLink(const std::string& argument) {
  if (argument.empty() || !((argument[0] >= 'a' && argument[0] <= 'z') || (argument[0] >= 'A' && argument[0] <= 'Z')))
    return false;
  for (size_t i = 1; i < argument.size(); ++i) {
    const char c = argument[i];
    if (c == ':') return true;
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '.' ||
          c == '-'))
      return false;
  }
  return false;
}

}  // namespace

std::optional<std::string> request(const std::vector<std::string>& arguments, const std::string& currentFolder) {
  std::string json = "[";
  for (const std::string& argument : arguments) {
    if (argument.empty() || argument.front() == '-') return std::nullopt;
    std::string url;
    if (looksLikeLink(argument)) {
      if (!isPlainLink(argument)) return std::nullopt;
      url = argument;
    } else {
      if (argument.front() != '/' && (currentFolder.empty() || currentFolder.front() != '/')) return std::nullopt;
      const std::string path = argument.front() == '/' ? argument : currentFolder + "/" + argument;
      if (!isPlainPath(path)) return std::nullopt;
      url = "file://" + path;
    }
    if (json.size() > 1) json += ',';
    json += '"' + url + '"';
  }
  return json + ']';
}

std::optional<std::string> socketPath(const char* runtimeFolder) {
  if (!runtimeFolder || runtimeFolder[0] != '/') return std::nullopt;
  struct stat info {};
  if (::lstat(runtimeFolder, &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() ||
      (info.st_mode & 07777) != 0700)
    return std::nullopt;
  return std::string(runtimeFolder) + "/corvane.socket";
}

bool tryHandOver(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
  // The folder only matters for a file given by a relative path.
  std::string currentFolder;
  char folder[PATH_MAX];
  if (::getcwd(folder, sizeof folder)) currentFolder = folder;
  const std::optional<std::string> json = request(arguments, currentFolder);
  if (!json) return false;
  const std::optional<std::string> path = socketPath(std::getenv("XDG_RUNTIME_DIR"));
  if (!path) return false;
  return HandOffSocket::send(*path, *json, kAnswerMs, kMaxRequestBytes).outcome ==
         HandOffSocket::Answer::Outcome::delivered;
}

}  // namespace corvane::QuickHandOff
