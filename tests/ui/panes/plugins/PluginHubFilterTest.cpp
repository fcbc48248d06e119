/*
 * Checks which plugins stay visible for a chosen category and a typed query. A small fixed
 * catalogue runs through displayedPlugins once per table row, and the ids that remain are compared
 * in order. A plugin has to pass both the category and the query; without either, the whole
 * catalogue is shown.
 */
#include "ui/panes/plugins/PluginHubFilter.h"

#include "ui/panes/plugins/PluginHubTestSupport.h"

namespace corvane {
namespace {

using namespace PluginHubFilter;

// Starts from the shared sample plugin and replaces only what the filter tests vary; version and
// icon stay as they are, so the table can show that they are not searched.
CorvPlugin plugin(const QString& id, PluginCategory category, const QString& name, const QString& app,
                  const QString& bundle) {
  CorvPlugin p = test::hubPlugin(id, name);
  p.category = category;
  p.targetAppName = app;
  p.targetBundleId = bundle;
  return p;
}

// The entries are built to overlap in places: two bundles share "org.kde", while "Ada" and the
// radial slices belong to Blender alone. Their order b, k, t, g is the order the table expects.
std::vector<CorvPlugin> catalogue() {
  CorvPlugin blender = plugin("b", PluginCategory::design, "Orbit Deck", "Blender", "org.blender.Blender");
  blender.description = "Camera orbits";
  blender.author.name = "Ada Lovelace";
  blender.contents.radialMenu =
      std::vector<PluginRadialSlice>{{std::nullopt, "Frame All", "scope", QStringLiteral("⇧F"), std::nullopt, std::nullopt},
                                     {std::nullopt, "Render", "camera", std::nullopt, "screenshot", std::nullopt}};
  CorvPlugin kdenlive = plugin("k", PluginCategory::media, "Cutter", "Kdenlive", "org.kde.kdenlive");
  kdenlive.contents.buttonMappings =
      std::map<QString, PluginAction>{{"button4_click", PluginAction{std::nullopt, "playPause"}}};
  CorvPlugin konsole = plugin("t", PluginCategory::coding, "Terminal Tools", "Konsole", "org.kde.konsole");
  CorvPlugin global = plugin("g", PluginCategory::productivity, "Everywhere", "Global (All Apps)", "*");
  return {blender, kdenlive, konsole, global};
}

// Reduces the result to its ids in their given order, so a comparison fails on a changed order as
// well as on a wrong selection.
QStringList ids(const std::vector<CorvPlugin>& plugins) {
  QStringList list;
  for (const CorvPlugin& p : plugins) list << p.id;
  return list;
}

TEST(PluginHubFilterTest, SearchTable) {
  struct Case {
    std::optional<PluginCategory> category;
    QString query;
    QStringList expected;
  };
  // Terms may match in different fields: "lovelace camera" finds Blender through its author and
  // its description. "ada kde" finds nothing, because no single plugin holds both.
  const Case cases[] = {
      {std::nullopt, "", {"b", "k", "t", "g"}},
      {std::nullopt, "   \t ", {"b", "k", "t", "g"}},
      // Category names are searched by what the pill shows, never by the raw value.
      {std::nullopt, "video", {"k"}},
      {std::nullopt, "3d", {"b"}},
      {std::nullopt, "media", {}},
      // Terms: all of them, any order, anywhere inside a field, any letter case.
      {std::nullopt, "ORBIT ada", {"b"}},
      {std::nullopt, "ada orbit", {"b"}},
      {std::nullopt, "ada kde", {}},
      {std::nullopt, "org.kde", {"k", "t"}},
      {std::nullopt, "frame", {"b"}},
      {std::nullopt, QStringLiteral("⇧f"), {"b"}},
      {std::nullopt, "screensh", {"b"}},
      {std::nullopt, "button4", {"k"}},
      {std::nullopt, "playpause", {"k"}},
      {std::nullopt, "lovelace camera", {"b"}},
      // Fields are set apart by a space, which no term holds.
      {std::nullopt, "deckblender", {}},
      // Any Unicode space separator splits terms.
      {std::nullopt, QStringLiteral("kde\u3000terminal"), {"t"}},
      {std::nullopt, QStringLiteral("\u00A0konsole\u2003"), {"t"}},
      // Not searched: id, version, icon.
      {std::nullopt, "1.0.0", {}},
      {std::nullopt, "sparkles", {}},
      {PluginCategory::media, "", {"k"}},
      {PluginCategory::media, "orbit", {}},
      {PluginCategory::gaming, "", {}},
      {PluginCategory::productivity, "global", {"g"}},
  };
  const std::vector<CorvPlugin> source = catalogue();
  for (const Case& c : cases)
    EXPECT_EQ(ids(displayedPlugins(source, c.category, c.query)), c.expected) << c.query.toStdString();
  // Blanks at the ends and runs of them yield no empty terms, and the terms come back in lower
  // case, which is what makes "ORBIT" match "Orbit Deck".
  EXPECT_EQ(searchTerms(QStringLiteral("  A  b\tC ")), (QStringList{"a", "b", "c"}));
}

}  // namespace
}  // namespace corvane
