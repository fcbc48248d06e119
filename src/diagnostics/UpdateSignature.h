#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace corvane::UpdateSignature {

enum class Verdict { valid, noKey, badKey, missing, malformed, invalid };

// The 32 bytes of an Ed25519 public key written in base64; none when it is not one.
std::optional<QByteArray> decodePublicKey(const QString& base64);
// A detached signature file: the 64 signature bytes, raw or in base64 (surrounding
// white space ignored); none when it is neither.
std::optional<QByteArray> decodeSignature(const QByteArray& file);

// Checks `signatureFile` over `data` against the public key. An empty file is a
// missing signature.
Verdict verify(const QByteArray& data, const QByteArray& signatureFile, const QString& publicKeyBase64);

// The user-facing reason a verdict stops an update; empty for `valid`.
QString message(Verdict verdict);

}  // namespace corvane::UpdateSignature
