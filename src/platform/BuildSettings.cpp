#include "platform/BuildSettings.h"

#include "CorvaneBuildInfo.h"

#include <QRegularExpression>

#include <atomic>

namespace corvane {

namespace {
std::atomic<const BuildSettings*> overrideSettings{nullptr};

QString envValue(const QProcessEnvironment& env, const char* name) {
  return env.value(QString::fromLatin1(name)).trimmed();
}

// A base address keeps no trailing slash so that endpoint paths join cleanly.
QUrl baseUrl(const QString& text) {
  QString t = text.trimmed();
  while (t.endsWith('/')) t.chop(1);
  return QUrl(t, QUrl::StrictMode);
}
}  // namespace

BuildSettings BuildSettings::builtIn() {
  BuildSettings s;
  s.webServiceUrl = baseUrl(QStringLiteral(CORVANE_DEFAULT_WEB_SERVICE_URL));
  s.webSiteUrl = baseUrl(QStringLiteral(CORVANE_DEFAULT_WEB_SITE_URL));
  s.formRelayUrl = baseUrl(QStringLiteral(CORVANE_DEFAULT_FORM_RELAY_URL));
  s.formRelayToken = QStringLiteral(CORVANE_DEFAULT_FORM_RELAY_TOKEN);
  s.supportEmail = QStringLiteral(CORVANE_DEFAULT_SUPPORT_EMAIL);
  s.noReplyEmail = QStringLiteral(CORVANE_DEFAULT_NOREPLY_EMAIL);
  s.fallbackCatalogUrl = QUrl(QStringLiteral(CORVANE_DEFAULT_FALLBACK_CATALOG_URL), QUrl::StrictMode);
  s.updatePublicKey = QStringLiteral(CORVANE_DEFAULT_UPDATE_PUBLIC_KEY);
  s.pluginRepositoryUrl = QUrl(QStringLiteral(CORVANE_DEFAULT_PLUGIN_REPOSITORY_URL), QUrl::StrictMode);
  return s;
}

BuildSettings BuildSettings::withOverrides(BuildSettings s, const QProcessEnvironment& env) {
  auto apply = [&](const char* name, auto&& set) {
    const QString v = envValue(env, name);
    if (!v.isEmpty()) set(v);
  };
  apply(kWebServiceVar, [&](const QString& v) { s.webServiceUrl = baseUrl(v); });
  apply(kWebSiteVar, [&](const QString& v) { s.webSiteUrl = baseUrl(v); });
  apply(kFormRelayVar, [&](const QString& v) { s.formRelayUrl = baseUrl(v); });
  apply(kFormRelayTokenVar, [&](const QString& v) { s.formRelayToken = v; });
  apply(kSupportEmailVar, [&](const QString& v) { s.supportEmail = v; });
  apply(kNoReplyEmailVar, [&](const QString& v) { s.noReplyEmail = v; });
  apply(kFallbackCatalogVar, [&](const QString& v) { s.fallbackCatalogUrl = QUrl(v, QUrl::StrictMode); });
  apply(kUpdatePublicKeyVar, [&](const QString& v) { s.updatePublicKey = v; });
  apply(kPluginRepositoryVar, [&](const QString& v) { s.pluginRepositoryUrl = QUrl(v, QUrl::StrictMode); });
  return s;
}

const BuildSettings& BuildSettings::current() {
  if (const BuildSettings* s = overrideSettings.load(std::memory_order_acquire)) return *s;
  static const BuildSettings settings = withOverrides(builtIn(), QProcessEnvironment::systemEnvironment());
  return settings;
}

void BuildSettings::setCurrent(const BuildSettings* settings) {
  overrideSettings.store(settings, std::memory_order_release);
}

QUrl BuildSettings::webServiceEndpoint(const QString& path) const {
  if (!webServiceUrl.isValid() || webServiceUrl.isEmpty()) return {};
  QUrl url = webServiceUrl;
  url.setPath(url.path() + (path.startsWith('/') ? path : QLatin1Char('/') + path));
  return url;
}

QString BuildSettings::webSiteOrigin() const {
  return webSiteUrl
      .adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo |
                QUrl::StripTrailingSlash)
      .toString();
}

bool BuildSettings::hasValidFormRelayToken() const {
  static const QRegularExpression tokenPattern(QStringLiteral("^[0-9a-f]{32}$"));
  return tokenPattern.match(formRelayToken).hasMatch();
}

QUrl BuildSettings::formRelaySubmitUrl() const {
  if (!formRelayUrl.isValid() || formRelayUrl.host().isEmpty() || !hasValidFormRelayToken()) return {};
  QUrl url = formRelayUrl;
  url.setPath(url.path() + QStringLiteral("/ajax/") + formRelayToken);
  return url;
}

QString BuildSettings::masked(const QString& secret) {
  if (secret.isEmpty()) return QStringLiteral("(not set)");
  return secret.left(4) + QStringLiteral("… (%1 characters)").arg(secret.size());
}

QString BuildSettings::describe() const {
  return QStringLiteral(
             "web service %1, web site %2, form relay %3 (token %4), support %5, catalogue %6, "
             "update key %7")
      .arg(webServiceUrl.toString(), webSiteUrl.toString(), formRelayUrl.toString(), masked(formRelayToken),
           supportEmail, fallbackCatalogUrl.toString(), masked(updatePublicKey));
}

}  // namespace corvane
