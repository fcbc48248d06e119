#pragma once

#include <cstdint>

namespace corvane {

// What lies under the pointer for semantic scrubbing.
struct SemanticRegion {
  enum class Kind { tabBar, videoPlayer, menuBar, dock };

  Kind kind = Kind::menuBar;
  int32_t pid = 0;         // tabBar, videoPlayer: the window's owner
  bool inBrowser = false;  // videoPlayer: a video page in a browser window

  static SemanticRegion tabBar(int32_t pid) { return {Kind::tabBar, pid, false}; }
  static SemanticRegion videoPlayer(int32_t pid, bool inBrowser) {
    return {Kind::videoPlayer, pid, inBrowser};
  }
  static SemanticRegion menuBar() { return {Kind::menuBar, 0, false}; }
  static SemanticRegion dock() { return {Kind::dock, 0, false}; }

  friend bool operator==(const SemanticRegion&, const SemanticRegion&) = default;
};

}  // namespace corvane
