/*
 * Builds a centred card from top to bottom: a painted logo, the name and version, a tagline and a
 * row of links. The links are labels, not buttons, so each one carries its address in a dynamic
 * property and has the card as its event filter. A mouse release on a link reaches that filter,
 * which reads the address back and asks the platform's workspace to open it. The text and address
 * helpers are static and need no card.
 */
#include "ui/panes/general/AboutCard.h"

#include "model/AppVersion.h"
#include "platform/BrowserFailureMessage.h"
#include "platform/Platform.h"
#include "platform/Workspace.h"
#include "ui/SmoothTheme.h"
#include "ui/SymbolIcons.h"
#include "ui/ThemedLabel.h"
#include "ui/panes/general/GeneralPaneControls.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <QVBoxLayout>

namespace corvane {

namespace {

// The 52-point accent disc with the mouse symbol.
class AboutLogo : public QWidget {
 public:
  // The widget is 76 points square: the 52-point disc and 24 more for its shadow, which would
  // otherwise be clipped at the widget's edge.
  explicit AboutLogo(QWidget* parent) : QWidget(parent) { setFixedSize(52 + 24, 52 + 24); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The disc spans 9 to 61 vertically, which leaves 9 points above it and 15 below, as its
    // shadow falls 3 points lower.
    const QRectF disc(12, 12 - 3, 52, 52);
    QPainterPath path;
    path.addEllipse(disc);
    // The shadow goes first so that the disc covers its middle.
    SmoothTheme::paintShadow(p, path, SmoothTheme::withAlpha(SmoothTheme::accent(), 0.45), 10, {0, 3});
    p.fillPath(path, SmoothTheme::accentGradient(disc));
    // Half of 26 is taken from the centre (38, 35), so the symbol fills the square from (25, 22)
    // to (51, 48).
    SymbolIcons::paint(p, QRectF(disc.center() - QPointF(13, 13), QSizeF(26, 26)),
                       QStringLiteral("computermouse.fill"), Qt::white);
  }
};

}  // namespace

QString AboutCard::versionText(const QString& shortVersion, const QString& build) {
  QString text = QStringLiteral("Version ") + shortVersion;
  // With short version "2.4", a build of "57" adds " (57)", while "2.4" or an empty build adds
  // nothing.
  if (!build.isEmpty() && build != shortVersion) text += QStringLiteral(" (") + build + QLatin1Char(')');
  return text;
}

QString AboutCard::versionText() {
  return versionText(AppVersion::shortString(), AppVersion::buildString());
}

// An empty path gives the base back untouched, with any closing slash it has. Otherwise the base's
// closing slashes are cut first, so that a path such as "/docs", which brings its own, does not
// end up behind a double slash.
QUrl AboutCard::linkAddress(const QUrl& webSite, const QString& path) {
  if (path.isEmpty()) return webSite;
  QString base = webSite.toString();
  while (base.endsWith(QLatin1Char('/'))) base.chop(1);
  return QUrl(base + path);
}

AboutCard::AboutCard(const QUrl& webSite, QWidget* parent) : ThemeCard(12, parent) {
  setObjectName(QStringLiteral("aboutCard"));
  auto* column = new QVBoxLayout(this);
  // The logo's own 9 clear points above the disc come on top of this 14, so the disc starts 23
  // points below the layout's top edge.
  column->setContentsMargins(kShadowSpace, 20 - 6, kShadowSpace, 20);
  column->setSpacing(12);
  column->addWidget(new AboutLogo(this), 0, Qt::AlignHCenter);

  auto* nameBlock = new QVBoxLayout;
  nameBlock->setSpacing(3);
  auto* name = new ThemedLabel(QStringLiteral("Corvane"), ThemedLabel::Style::primary, this);
  name->setFont(SmoothTheme::font(16, QFont::Bold));
  name->setAlignment(Qt::AlignHCenter);
  nameBlock->addWidget(name);
  auto* version = new ThemedLabel(versionText(), ThemedLabel::Style::secondary, this);
  version->setFont(GeneralPaneControls::monospaced(10, QFont::Medium));
  version->setAlignment(Qt::AlignHCenter);
  version->setObjectName(QStringLiteral("aboutVersion"));
  version->setTextInteractionFlags(Qt::TextSelectableByMouse);
  version_ = version;
  nameBlock->addWidget(version);
  column->addLayout(nameBlock);

  auto* tagline = new ThemedLabel(
      QStringLiteral("Ultra-responsive mouse smoothing, independent cursor acceleration, and hardware button "
                     "remapping for Linux."),
      ThemedLabel::Style::secondary, this);
  tagline->setFont(SmoothTheme::font(10.5));
  tagline->setAlignment(Qt::AlignHCenter);
  tagline->setWordWrap(true);
  tagline->setContentsMargins(20, 0, 20, 0);
  column->addWidget(tagline);

  auto* linksRow = new QHBoxLayout;
  linksRow->setContentsMargins(0, 4, 0, 0);
  linksRow->setSpacing(14);
  linksRow->addStretch(1);
  // A path must be empty or start with a slash, since linkAddress() joins it to the base without
  // adding one.
  const struct {
    const char* label;
    const char* path;
  } kLinks[] = {{"Website", ""},
                {"User Guide & Docs", "/docs"},
                {"Support", "/support"},
                {"Privacy Policy", "/privacy.html"}};
  bool first = true;
  for (const auto& link : kLinks) {
    if (!first) {
      auto* dot = new ThemedLabel(QStringLiteral("•"), ThemedLabel::Style::tertiary, this);
      dot->setFont(SmoothTheme::font(10));
      linksRow->addWidget(dot);
    }
    first = false;
    const QString label = QString::fromUtf8(link.label);
    const QUrl address = linkAddress(webSite, QString::fromUtf8(link.path));
    links_.append({label, address});
    auto* button = new ThemedLabel(label, ThemedLabel::Style::accent, this);
    // Every slash is dropped from the name: "/docs" gives "aboutLink-docs", and the site itself
    // gives just "aboutLink-".
    button->setObjectName(QStringLiteral("aboutLink-") + QString::fromUtf8(link.path).remove(QLatin1Char('/')));
    button->setFont(SmoothTheme::font(11, QFont::Medium));
    button->setCursor(Qt::PointingHandCursor);
    button->setTextFormat(Qt::PlainText);
    button->setToolTip(address.toString());
    button->installEventFilter(this);
    // eventFilter() looks for this same property name; without it a click on the label would open
    // nothing.
    button->setProperty("aboutAddress", address);
    linksRow->addWidget(button);
  }
  linksRow->addStretch(1);
  column->addLayout(linksRow);
}

// An object without the property yields an empty QUrl, which is not valid, so its release goes on
// to the base class like other events. A release on a link is consumed whether or not the address
// opened.
bool AboutCard::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease) {
    const QUrl address = watched->property("aboutAddress").toUrl();
    if (address.isValid()) {
      if (!Platform::current().workspace().openUrl(address)) {
        // No browser: say so beside the link rather than doing nothing.
        auto* link = static_cast<QWidget*>(watched);
        QToolTip::showText(link->mapToGlobal(QPoint(0, link->height())), BrowserFailureMessage::text(address),
                           link);
      }
      return true;
    }
  }
  return ThemeCard::eventFilter(watched, event);
}

}  // namespace corvane
