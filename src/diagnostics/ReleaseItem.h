#pragma once

#include "diagnostics/ReleaseHighlight.h"
#include "model/DecodeResult.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace corvane {

// One release of the release feed. Only `gitTag` is required; it is also the
// release's identity. `zipFile` names the archive under the download base.
struct ReleaseItem {
  std::optional<QString> tag;
  QString gitTag;
  std::optional<QString> version;
  std::optional<QString> shortVersion;
  std::optional<QString> date;
  std::optional<QString> isoDate;
  std::optional<bool> isLatest;
  std::optional<QString> title;
  std::optional<QString> dmgFile;
  std::optional<QString> zipFile;
  std::optional<QString> dmgSize;
  std::optional<QString> zipSize;
  std::optional<std::vector<ReleaseHighlight>> highlights;

  bool operator==(const ReleaseItem&) const = default;

  QStringList highlightTexts() const;

  QJsonObject toJson() const;
  // Unknown keys are ignored, a missing or null optional key is absent, and a
  // value of the wrong JSON type fails.
  static DecodeResult<ReleaseItem> fromJson(const QJsonValue& value);
  // The whole feed: a JSON array whose every element must decode.
  static DecodeResult<std::vector<ReleaseItem>> feedFromJson(const QByteArray& document);
  // The release to offer: the first marked latest, else the first; none for an empty feed.
  static std::optional<ReleaseItem> pickOffered(const std::vector<ReleaseItem>& feed);
};

}  // namespace corvane
