/*
 * Checks that symbol names lead to installed SVG files and that the drawn results are visible,
 * tinted and cached. Names come from three sources: the written list below, the model's records
 * and enums, and the icon table itself, so a name missing from one may still be caught through
 * another. The remaining tests look at what is drawn, counting pixels that are not fully
 * transparent, and at how unknown names end in the fallback picture. The icon set has to be
 * installed for the files to be found.
 */
#include "ui/SymbolIcons.h"

#include "model/GestureShapeID.h"
#include "model/MouseHardwareProfile.h"
#include "model/RadialMenuItem.h"
#include "model/RadialMenuPreset.h"
#include "model/SettingsCategory.h"
#include "model/SettingsSubsection.h"
#include "model/SettingsTab.h"
#include "model/SmartSubTab.h"
#include "model/SymbolLibrary.h"
#include "model/SystemAction.h"
#include "model/TutorialStep.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace corvane {
namespace {

// Every symbol name the product's records and views use.
constexpr const char* kUsedSymbols = R"(
airplayaudio airplayvideo airpodspro ant.fill antenna.radiowaves.left.and.right app.badge
app.badge.checkmark app.fill apple.keyboard apple.logo applewatch archivebox.fill arrow.2.squarepath
arrow.clockwise arrow.clockwise.circle.fill arrow.counterclockwise arrow.counterclockwise.circle
arrow.down arrow.down.circle.fill arrow.down.left arrow.down.right
arrow.down.right.and.arrow.up.left arrow.left arrow.left.and.right arrow.left.and.right.circle.fill
arrow.left.arrow.right arrow.left.square arrow.left.to.line arrow.right arrow.right.circle.fill
arrow.right.square arrow.right.to.line arrow.triangle.2.circlepath
arrow.triangle.2.circlepath.circle arrow.triangle.branch arrow.triangle.swap arrow.turn.down.left
arrow.turn.down.right arrow.turn.up.left arrow.turn.up.right arrow.up
arrow.up.and.down.and.arrow.left.and.right arrow.up.and.down.circle.fill arrow.up.arrow.down
arrow.up.doc arrow.up.forward arrow.up.left arrow.up.left.and.arrow.down.right arrow.up.right
arrow.up.right.square arrow.up.to.line arrow.uturn.backward arrow.uturn.down arrow.uturn.forward
arrowshape.down.fill arrowshape.left.fill arrowshape.right.fill arrowshape.turn.up.left.fill
arrowshape.turn.up.right.fill arrowshape.up.fill backward.fill bell.fill bolt.fill bolt.shield.fill
book bookmark.fill bubble.left.and.bubble.right.fill button.programmable cable.connector.horizontal
camera.fill camera.viewfinder character.book.closed.fill chart.line.uptrend.xyaxis chart.xyaxis.line
checklist checkmark checkmark.circle.fill checkmark.seal checkmark.seal.fill checkmark.shield.fill
chevron.down chevron.left chevron.left.forwardslash.chevron.right chevron.right chevron.up
chevron.up.chevron.down chevron.up.circle.fill circle circle.circle.fill circle.grid.3x3.fill
circle.grid.cross.fill clipboard.fill command command.circle.fill computermouse computermouse.fill
cube.fill curlybraces cursorarrow.click.2 cursorarrow.motionlines desktopcomputer dial.medium.fill diamond.fill
display display.2 display.and.arrow.down doc.badge.arrow.up doc.fill doc.on.clipboard doc.on.doc
doc.plaintext.fill doc.richtext.fill doc.text.fill dot.radiowaves.left.and.right earpods
ellipsis.circle exclamationmark.octagon.fill exclamationmark.shield.fill
exclamationmark.triangle.fill externaldrive.fill eye.fill eye.slash.fill film.fill flag.fill
folder.badge.plus folder.fill forward.fill gamecontroller.fill gauge.medium gear gearshape
gearshape.fill globe globe.badge.chevron.backward gobackward.10 gobackward.15 gobackward.5
goforward.10 goforward.15 goforward.5 grid hammer.fill hand.draw hand.draw.fill
hand.point.up.left.fill hand.raised.fill hand.tap hand.tap.fill hare.fill headphones heart.fill
highlighter homepod.fill house.fill info.circle info.circle.fill ipad iphone keyboard keyboard.fill
ladybug.fill laptopcomputer lightbulb.fill lightbulb.max.fill link link.circle.fill list.bullet
list.bullet.clipboard list.number location.fill lock.fill lock.open.fill lock.shield.fill macwindow
macwindow.badge.plus macwindow.on.rectangle magnifyingglass memorychip.fill
menubar.arrow.up.rectangle menubar.dock.rectangle message.badge.filled.fill mic.fill mic.slash.fill
minus.circle minus.circle.fill music.note music.note.list newspaper note.text number.square.fill
paintbrush.fill paperclip paperplane paperplane.fill pause.fill pencil person.3.sequence.fill
photo.fill pin.fill pip.enter pip.exit pip.fill play.fill playpause.fill plus plus.app.fill
plus.circle plus.circle.fill plus.magnifyingglass plus.square.dashed power power.circle printer.fill
puzzlepiece.extension questionmark.circle questionmark.circle.fill rectangle.3.group
rectangle.and.hand.point.up.left.fill rectangle.bottomhalf.filled rectangle.bottomhalf.inset.filled
rectangle.center.inset.filled rectangle.leadinghalf.inset.filled rectangle.lefthalf.filled
rectangle.on.rectangle rectangle.righthalf.filled rectangle.righthalf.inset.filled
rectangle.split.1x2 rectangle.split.2x1 rectangle.split.2x1.fill rectangle.split.2x2
rectangle.tophalf.filled rectangle.tophalf.inset.filled repeat repeat.1 ruler safari safari.fill
scanner.fill scissors scope screwdriver.fill scribble.variable scroll scroll.fill server.rack
shield.checkered shield.lefthalf.filled shippingbox shippingbox.fill shift shuffle sidebar.left
sidebar.right slash.circle slider.horizontal.2.square slider.horizontal.3 sparkles
sparkles.rectangle.stack speaker.fill speaker.slash.fill speaker.wave.1.fill speaker.wave.2.fill
speaker.wave.3.fill speedometer square square.2.layers.3d.top.filled square.and.arrow.down
square.and.arrow.up square.and.pencil square.grid.2x2 square.grid.3x3 square.inset.filled
square.on.square squares.below.rectangle star.fill stethoscope stop.fill sun.max.fill sun.min.fill
swift tag.fill target terminal.fill text.aligncenter text.alignleft text.alignright text.quote
tortoise.fill trash trash.fill tray.and.arrow.down tray.and.arrow.down.fill tray.and.arrow.up.fill
tray.fill uiwindow.split.2x1 video.fill viewfinder wand.and.stars water.waves waveform.path
waveform.path.badge.plus waveform.path.ecg wrench.and.screwdriver wrench.and.screwdriver.fill
wrench.fill xmark xmark.circle.fill xmark.shield.fill
)";

// Any run of spaces and line breaks separates two names, so the list can be wrapped freely.
// Skipping empty parts drops the pieces that the line breaks at the start and end of the raw
// string would otherwise leave.
QStringList usedSymbols() {
  return QString::fromLatin1(kUsedSymbols)
      .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

// Counts every pixel with some opacity, so soft antialiased edges count as much as solid ones. The
// count is in device pixels: a picture of size 24 at ratio 2 is scanned as 48 by 48.
int inkPixels(const QPixmap& pm) {
  const QImage image = pm.toImage();
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) count += qAlpha(image.pixel(x, y)) > 0;
  return count;
}

TEST(SymbolIconsTest, EveryUsedSymbolResolvesToAnInstalledSvg) {
  // Stops the test here when the icon set is missing, which gives one clear message instead of
  // failures for every name.
  ASSERT_FALSE(SymbolIcons::iconDirectory().isEmpty()) << "bootstrap-icons is not installed";
  const QStringList names = usedSymbols();
  // The fixed count catches a name lost or joined to its neighbour while the list is edited.
  // Whoever adds or removes a name has to change this number too.
  EXPECT_EQ(names.size(), 308);
  for (const QString& name : names) {
    EXPECT_TRUE(SymbolIcons::hasSymbol(name)) << name.toStdString();
    EXPECT_TRUE(SymbolIcons::resolves(name)) << name.toStdString();
    // The file check alone would prove little, because svgPath() returns the fallback file for a
    // name it does not know. Together with the two checks before it, it shows that the name has a
    // picture of its own on disk.
    EXPECT_TRUE(QFileInfo(SymbolIcons::svgPath(name)).isFile()) << name.toStdString();
  }
}

TEST(SymbolIconsTest, EverySymbolTheRecordsNameResolves) {
  QStringList names = SymbolLibrary::allSymbols();
  // The count is taken before the other sources are appended, so it covers the symbol library
  // alone. The names added later may repeat earlier ones, which only means that they are checked
  // twice.
  EXPECT_EQ(names.size(), 169);
  // Going through all cases of an enum means that a newly added case listed there is checked
  // without a change to this test.
  for (SystemAction a : allCases<SystemAction>()) names << systemImage(a);
  for (GestureShapeID g : allCases<GestureShapeID>()) names << systemImage(g);
  for (SettingsTab t : allCases<SettingsTab>()) names << systemImage(t);
  for (SettingsCategory c : allCases<SettingsCategory>()) names << systemImage(c);
  for (SettingsSubsection s : allCases<SettingsSubsection>()) names << systemImage(s);
  for (SmartSubTab s : allCases<SmartSubTab>()) names << systemImage(s);
  for (TutorialStep step : kAllTutorialSteps) {
    names << icon(step);
    // A step's highlights carry icons of their own besides the icon of the step, so both levels
    // are collected.
    for (const TutorialHighlight& h : highlights(step)) names << h.icon;
  }
  for (const RadialMenuItem& item : RadialMenuItem::defaults()) names << item.systemImage;
  for (const RadialMenuPreset& preset : RadialMenuPreset::presets()) {
    names << preset.iconName;
    // Presets hold their own items, which need not be among the defaults, so their symbols are
    // gathered separately from the preset's icon.
    for (const RadialMenuItem& item : preset.items) names << item.systemImage;
  }
  for (const MouseHardwareProfile& profile : MouseHardwareProfile::allBuiltInProfiles())
    names << profile.iconName;
  for (const QString& name : names) EXPECT_TRUE(SymbolIcons::resolves(name)) << name.toStdString();
}

TEST(SymbolIconsTest, EveryTableEntryResolves) {
  // This goes from the table to the files, so it also finds broken entries that neither the
  // written list nor the records use.
  for (const QString& name : SymbolIcons::knownSymbols())
    EXPECT_TRUE(SymbolIcons::resolves(name)) << name.toStdString();
}

TEST(SymbolIconsTest, UnknownNamesDrawTheFallbackAndNeverBecomePaths) {
  // Names are looked up whole and never joined into a file path. A relative path therefore yields
  // the fallback file, and so does gear.svg, although gear alone is a known symbol.
  for (const QString& name : {QStringLiteral("no.such.symbol"), QStringLiteral("../../../etc/passwd"),
                              QStringLiteral("gear.svg"), QStringLiteral("")}) {
    EXPECT_FALSE(SymbolIcons::hasSymbol(name));
    EXPECT_FALSE(SymbolIcons::resolves(name));
    EXPECT_EQ(SymbolIcons::svgPath(name), SymbolIcons::fallbackPath());
    // An unknown name must still draw something visible, so that a missing symbol shows up as a
    // picture and not as an empty gap.
    EXPECT_GT(inkPixels(SymbolIcons::pixmap(name, 16, Qt::black)), 10);
  }
}

TEST(SymbolIconsTest, PixmapsAreTintedAndCached) {
  const QPixmap red = SymbolIcons::pixmap(QStringLiteral("gearshape"), 24, Qt::red, 2);
  // The size is given in logical pixels and multiplied by the ratio: 24 * 2 = 48 on each side.
  EXPECT_EQ(red.size(), QSize(48, 48));
  EXPECT_DOUBLE_EQ(red.devicePixelRatio(), 2.0);
  const QImage image = red.toImage();
  int solid = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb px = image.pixel(x, y);
      // Only fully opaque pixels are compared with the exact colour. Pixels on soft edges may be
      // stored premultiplied, and turning them back into plain colour can round the channels.
      if (qAlpha(px) == 255) {
        ++solid;
        EXPECT_EQ(qRed(px), 255);
        EXPECT_EQ(qGreen(px), 0);
      }
    }
  // Without this lower bound a blank picture would pass, as the colour checks in the loop would
  // never run.
  EXPECT_GT(solid, 50);
  // Copies of a QPixmap share their cache key, so equal keys mean that the second request got the
  // stored picture and not a new drawing that merely looks the same.
  EXPECT_EQ(SymbolIcons::pixmap(QStringLiteral("gearshape"), 24, Qt::red, 2).cacheKey(), red.cacheKey());
  // Two symbols with different ink counts show that the shape comes from the SVG; a plain tinted
  // square would give the same count for both.
  EXPECT_NE(inkPixels(SymbolIcons::pixmap(QStringLiteral("gearshape"), 24, Qt::red)),
            inkPixels(SymbolIcons::pixmap(QStringLiteral("power"), 24, Qt::red)));
}

// One QIcon is asked for two sizes. The lower bounds only rule out an empty or almost empty
// picture, and the smaller size has the lower one because fewer pixels can be covered.
TEST(SymbolIconsTest, IconDrawsAtAnySize) {
  const QIcon icon = SymbolIcons::icon(QStringLiteral("sparkles"), Qt::blue);
  EXPECT_GT(inkPixels(icon.pixmap(32, 32)), 20);
  EXPECT_GT(inkPixels(icon.pixmap(12, 12)), 5);
}

}  // namespace
}  // namespace corvane
