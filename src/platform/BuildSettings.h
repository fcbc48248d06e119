#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QUrl>

namespace corvane {

// Addresses and keys fixed for a build: built-in defaults come from CMake, and each
// can be overridden at run time through the environment (CORVANE_WEB_SERVICE_URL …).
// The relay token and the signing key are secrets of the build: code prints them
// only through masked(), never in full, and never prints the relay's submit address.
class BuildSettings {
 public:
  QUrl webServiceUrl;       // catalogue API, analytics, issues, release feed, downloads
  QUrl webSiteUrl;          // request origin, web support form, plugins page
  QUrl formRelayUrl;        // host of the form relay (feedback, issue fallback)
  QString formRelayToken;   // 32 lower-case hexadecimal digits
  QString supportEmail;     // maker's mailbox for automatic issue reports
  QString noReplyEmail;     // sender address of relay mails
  QUrl fallbackCatalogUrl;  // catalogue copy in the public plugin repository
  QString updatePublicKey;  // Ed25519 public key, base64
  QUrl pluginRepositoryUrl; // web page of the public plugin repository

  // The defaults compiled into this build.
  static BuildSettings builtIn();
  // `base` with every variable present (and not empty) in `env` taking precedence.
  static BuildSettings withOverrides(BuildSettings base, const QProcessEnvironment& env);
  // The process-wide settings: built-in defaults plus the process environment, read once.
  static const BuildSettings& current();
  // Replaces the process-wide settings (tests); nullptr restores the default.
  static void setCurrent(const BuildSettings* settings);

  // The service address + `path` ("/api/analytics").
  QUrl webServiceEndpoint(const QString& path) const;
  // "https://host[:port]" of the web site, without path or trailing slash.
  QString webSiteOrigin() const;
  // The relay's submit address ("/ajax/" + token), or an invalid URL when the relay
  // host or token is unusable, so that nothing is sent to a half-configured relay.
  QUrl formRelaySubmitUrl() const;
  bool hasValidFormRelayToken() const;

  // A secret shown for diagnosis: its first four characters and its length.
  static QString masked(const QString& secret);
  // A one-line description for logs, with every secret masked.
  QString describe() const;

  // Names of the environment variables that override each value.
  static constexpr const char* kWebServiceVar = "CORVANE_WEB_SERVICE_URL";
  static constexpr const char* kWebSiteVar = "CORVANE_WEB_SITE_URL";
  static constexpr const char* kFormRelayVar = "CORVANE_FORM_RELAY_URL";
  static constexpr const char* kFormRelayTokenVar = "CORVANE_FORM_RELAY_TOKEN";
  static constexpr const char* kSupportEmailVar = "CORVANE_SUPPORT_EMAIL";
  static constexpr const char* kNoReplyEmailVar = "CORVANE_NOREPLY_EMAIL";
  static constexpr const char* kFallbackCatalogVar = "CORVANE_FALLBACK_CATALOG_URL";
  static constexpr const char* kUpdatePublicKeyVar = "CORVANE_UPDATE_PUBLIC_KEY";
  static constexpr const char* kPluginRepositoryVar = "CORVANE_PLUGIN_REPOSITORY_URL";
};

}  // namespace corvane
