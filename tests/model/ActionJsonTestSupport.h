#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// Parses a JSON text written in a test; a typo in the test fails loudly.
inline QJsonValue parseJson(const char* text) {
  const QByteArray wrapped = QByteArray("[") + text + "]";
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(wrapped, &error);
  if (error.error != QJsonParseError::NoError) qFatal("bad JSON in test: %s", text);
  return document.array().at(0);
}

inline QString compactJson(const QJsonObject& object) {
  return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}
