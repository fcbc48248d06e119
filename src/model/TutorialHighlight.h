#pragma once

#include <QHashFunctions>
#include <QString>

namespace corvane {

// One highlight line of a tutorial page; its identity is its title.
struct TutorialHighlight {
  QString id;
  QString icon;
  QString title;
  QString detail;

  static TutorialHighlight make(QString icon, QString title, QString detail) {
    return TutorialHighlight{title, std::move(icon), std::move(title), std::move(detail)};
  }

  friend bool operator==(const TutorialHighlight&, const TutorialHighlight&) = default;
};

inline size_t qHash(const TutorialHighlight& h, size_t seed = 0) noexcept {
  return qHashMulti(seed, h.id, h.icon, h.title, h.detail);
}

}  // namespace corvane
