#pragma once

#include <optional>
#include <string>
#include <vector>

namespace corvane {

// The common later start (no options, plain links or files, or nothing at all: the desktop's
// launcher clicked again), handed to the running Corvane before anything else is loaded. It sends
// exactly what the full start sends (the same JSON, the same socket) and declines whatever it
// cannot be sure of, which the full start then handles.
namespace QuickHandOff {

// The request for these arguments (element 0 excluded), byte for byte what the full start would
// send: a compact JSON array of the links as given and the files as file:// URLs resolved against
// `currentFolder`. None when an argument is an option, or holds anything but a few plain ASCII
// characters that need no encoding.
std::optional<std::string> request(const std::vector<std::string>& arguments, const std::string& currentFolder);

// "corvane.socket" in $XDG_RUNTIME_DIR, when that is what the full start finds: an absolute path
// to a real folder of this user that only the user can open. None otherwise.
std::optional<std::string> socketPath(const char* runtimeFolder);

// Hands the arguments of this process over; true when the running Corvane took them.
bool tryHandOver(int argc, char** argv);

}  // namespace QuickHandOff
}  // namespace corvane
