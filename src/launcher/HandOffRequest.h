#pragma once

#include <QByteArray>
#include <QStringList>

#include <optional>

namespace corvane {

// What a later start sends the running instance: a compact JSON array of strings (the URLs and
// files to open; empty asks only to be shown). Anything else, or anything larger than the limit,
// decodes to none.
namespace HandOffRequest {

inline constexpr qint64 kMaxBytes = 256 * 1024;

QByteArray encode(const QStringList& urls);
std::optional<QStringList> decode(const QByteArray& bytes);

}  // namespace HandOffRequest
}  // namespace corvane
