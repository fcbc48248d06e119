/*
 * Decides whether an archive was signed by the holder of the build's Ed25519 key, using OpenSSL.
 * Key and signature are decoded strictly and checked for length before they reach the library, and
 * each way to fail has its own verdict, which message turns into text for the user. No state is
 * kept between calls.
 */
#include "diagnostics/UpdateSignature.h"

#include <openssl/evp.h>

#include <memory>

namespace corvane::UpdateSignature {

namespace {
constexpr int kPublicKeySize = 32;
constexpr int kSignatureSize = 64;

// Aborting on errors makes a stray character fail the whole text instead of being skipped. Only
// white space at the ends is trimmed, so a line break in the middle is refused.
std::optional<QByteArray> strictBase64(const QByteArray& text) {
  auto decoded = QByteArray::fromBase64Encoding(text.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) return std::nullopt;
  return *decoded;
}
}  // namespace

std::optional<QByteArray> decodePublicKey(const QString& base64) {
  auto key = strictBase64(base64.toLatin1());
  if (!key || key->size() != kPublicKeySize) return std::nullopt;
  return key;
}

std::optional<QByteArray> decodeSignature(const QByteArray& file) {
  // Raw bytes are tried first, as trimming could cut off signature bytes that happen to look like
  // white space. Base64 text of 64 characters holds at most 48 bytes, so it could not have been a
  // signature anyway.
  if (file.size() == kSignatureSize) return file;
  auto decoded = strictBase64(file);
  if (!decoded || decoded->size() != kSignatureSize) return std::nullopt;
  return decoded;
}

Verdict verify(const QByteArray& data, const QByteArray& signatureFile, const QString& publicKeyBase64) {
  // Key problems are reported before signature problems, since no signature could pass without a
  // usable key.
  if (publicKeyBase64.trimmed().isEmpty()) return Verdict::noKey;
  const auto key = decodePublicKey(publicKeyBase64);
  if (!key) return Verdict::badKey;
  if (signatureFile.trimmed().isEmpty()) return Verdict::missing;
  const auto signature = decodeSignature(signatureFile);
  if (!signature) return Verdict::malformed;

  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> pkey(
      EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                  reinterpret_cast<const unsigned char*>(key->constData()),
                                  size_t(key->size())),
      &EVP_PKEY_free);
  if (!pkey) return Verdict::badKey;
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  // The digest argument is null because Ed25519 does its own hashing and OpenSSL rejects a
  // separate digest for it. It also has no incremental form here, so the data must be passed whole
  // in one call.
  if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, pkey.get()) != 1) {
    return Verdict::invalid;
  }
  const int result =
      EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature->constData()),
                       size_t(signature->size()), reinterpret_cast<const unsigned char*>(data.constData()),
                       size_t(data.size()));
  // OpenSSL returns 1 for a match, and 0 or a negative number otherwise; testing for non-zero
  // would accept errors.
  return result == 1 ? Verdict::valid : Verdict::invalid;
}

QString message(Verdict verdict) {
  switch (verdict) {
    case Verdict::valid:
      return {};
    case Verdict::noKey:
      return QStringLiteral("This build has no update signing key, so updates cannot be verified.");
    case Verdict::badKey:
      return QStringLiteral("The update signing key of this build is not a valid Ed25519 public key.");
    case Verdict::missing:
      return QStringLiteral("Update archive signature is missing.");
    case Verdict::malformed:
    case Verdict::invalid:
      return QStringLiteral("Update archive signature is invalid.");
  }
  // Reached only by a value outside the enum.
  return QStringLiteral("Update archive signature is invalid.");
}

}  // namespace corvane::UpdateSignature
