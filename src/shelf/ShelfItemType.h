#pragma once

#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <optional>

namespace corvane {

// What a shelf item holds: a file on disk, plain text, a web link, or image data
// kept in the item itself (no payload here).
class ShelfItemType {
 public:
  enum class Kind { file, text, url, image };

  ShelfItemType() = default;
  static ShelfItemType file(const QUrl& url) { return ShelfItemType(Kind::file, url, {}); }
  static ShelfItemType text(const QString& text) { return ShelfItemType(Kind::text, {}, text); }
  static ShelfItemType url(const QUrl& url) { return ShelfItemType(Kind::url, url, {}); }
  static ShelfItemType image() { return ShelfItemType(Kind::image, {}, {}); }

  Kind kind() const { return kind_; }
  // The payload of file and url items; empty otherwise.
  QUrl urlValue() const { return url_; }
  // The payload of text items; empty otherwise.
  QString textValue() const { return text_; }

  static QString toString(Kind kind);
  static std::optional<Kind> fromString(const QString& raw);

  // One key naming the case, holding the payload under "_0" (an empty object for image).
  QJsonObject toJson() const;
  static std::optional<ShelfItemType> fromJson(const QJsonObject& json);

  friend bool operator==(const ShelfItemType& a, const ShelfItemType& b) {
    return a.kind_ == b.kind_ && a.url_ == b.url_ && a.text_ == b.text_;
  }

 private:
  ShelfItemType(Kind kind, QUrl url, QString text)
      : kind_(kind), url_(std::move(url)), text_(std::move(text)) {}

  Kind kind_ = Kind::image;
  QUrl url_;
  QString text_;
};

size_t qHash(const ShelfItemType& type, size_t seed = 0);

}  // namespace corvane
