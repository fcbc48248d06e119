# Built-in defaults of the build settings; each can be overridden at run time
# (see BuildSettings in src/platform). None is ever printed in full.
set(CORVANE_BUNDLE_ID "com.corvane.Corvane")
set(CORVANE_WEB_SERVICE_URL "https://api.corvane.app" CACHE STRING "Maker's web service")
set(CORVANE_WEB_SITE_URL "https://corvane.app" CACHE STRING "Maker's web site")
set(CORVANE_FORM_RELAY_URL "https://formrelay.example.net" CACHE STRING "Form relay host")
set(CORVANE_FORM_RELAY_TOKEN "" CACHE STRING "Form relay access token")
set(CORVANE_SUPPORT_EMAIL "support@corvane.app" CACHE STRING "Support mailbox")
set(CORVANE_NOREPLY_EMAIL "no-reply@corvane.app" CACHE STRING "No-reply sender address")
set(CORVANE_FALLBACK_CATALOG_URL "https://raw.githubusercontent.com/corvane/plugins/main/catalog.json" CACHE STRING "Fallback plugin catalogue")
set(CORVANE_PLUGIN_REPOSITORY_URL "https://github.com/corvane/plugins" CACHE STRING "Public repository of the plugin collection")
set(CORVANE_UPDATE_PUBLIC_KEY "" CACHE STRING "Ed25519 public key (base64) of update signatures")
