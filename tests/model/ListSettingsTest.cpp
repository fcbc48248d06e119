/*
 * Checks how the settings store keeps lists as encoded JSON blobs. A list read decodes its blob,
 * falling back to the defaults when the blob is absent or unreadable, and a list assignment
 * encodes the rows and writes them. The raw blob setting and the list setting are two views of the
 * same data, so a change through either shows in the list. recreate() is called where a value has
 * to come from the stored bytes rather than from the running store.
 */
#include "SettingsStoreFixture.h"

#include "model/DiagnosticLogger.h"

using namespace corvane;
using corvane::test::SettingsStoreTest;

namespace {

ButtonMapping mapping(int64_t button, ButtonTrigger trigger, EventModifiers modifiers,
                      ButtonAction action = ButtonAction::doNothing()) {
  // A new id per call means two mappings for one slot are still different rows.
  return ButtonMapping{QUuid::createUuid(), ButtonEvent{button, trigger, modifiers}, std::move(action), true,
                       false};
}

}  // namespace

TEST_F(SettingsStoreTest, ListsReadTheirDefaultWhenNothingReadableIsStored) {
  EXPECT_EQ(store->buttonMappings().size(), 8u);
  EXPECT_EQ(store->buttonMappings(), store->buttonMappings());
  EXPECT_EQ(store->buttonMappings(), ButtonMapping::defaults());

  struct Case {
    const char* what;
    std::optional<QByteArray> blob;
    size_t rows;
  };
  // An empty array is readable and means no rows, so it does not bring the eight defaults back.
  // One bad row discards the whole list rather than just itself.
  const Case cases[] = {
      {"empty array", QByteArray("[]"), 0},
      {"object", QByteArray("{}"), 8},
      {"not JSON", QByteArray("\x01garbage"), 8},
      {"one bad row", QByteArray(R"([{"id": "nope"}])"), 8},
  };
  for (const Case& c : cases) {
    store->buttonMappingsData.set(c.blob);
    EXPECT_EQ(store->buttonMappings().size(), c.rows) << c.what;
    EXPECT_EQ(store->buttonMappingsData(), c.blob) << "the blob stays as it is: " << c.what;
  }
  store->buttonMappingsData.set(std::nullopt);
  EXPECT_FALSE(defaults.contains("buttonMappingsData"));
  EXPECT_EQ(store->buttonMappings().size(), 8u);
}

TEST_F(SettingsStoreTest, ButtonMappingsKeepTheFirstRowOfEachSlot) {
  // A slot is button, trigger and modifiers together. The first two rows share one and differ in
  // action, so the later is dropped; shifted has other modifiers and stays.
  const auto first = mapping(3, ButtonTrigger::drag, EventModifiers::command, ButtonAction::passThrough());
  const auto second = mapping(3, ButtonTrigger::drag, EventModifiers::command, ButtonAction::doNothing());
  const auto shifted = mapping(3, ButtonTrigger::drag, EventModifiers::shift);
  EXPECT_EQ(ListTraits<ButtonMapping>::identity(first), "B3_drag_8");

  store->buttonMappings.set({first, second, shifted});
  EXPECT_EQ(store->buttonMappings(), (std::vector<ButtonMapping>{first, shifted}));
  const auto stored = ListSetting<ButtonMapping>::decode(*defaults.data("buttonMappingsData"));
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(stored->size(), 2u) << "the duplicate is not stored";

  // A blob written elsewhere with both rows still reads with the first only.
  QJsonArray both{first.toJson(), second.toJson()};
  store->buttonMappingsData.set(QJsonDocument(both).toJson());
  EXPECT_EQ(store->buttonMappings(), std::vector<ButtonMapping>{first});
}

TEST_F(SettingsStoreTest, ListAssignmentNotifiesThroughItsBlobOnlyOnRealChange) {
  const std::vector<ButtonMapping> list = {mapping(4, ButtonTrigger::click, {})};
  store->buttonMappings.set(list);
  EXPECT_EQ(takeEvents(),
            QStringList({"will:buttonMappingsData", "write:buttonMappingsData", "did:buttonMappingsData"}));
  // Assigning an equal list still writes but sends no will or did event, so observers hear only of
  // real changes.
  store->buttonMappings.set(list);
  EXPECT_EQ(takeEvents(), QStringList({"write:buttonMappingsData"}));
  recreate();
  EXPECT_EQ(store->buttonMappings(), list);
}

TEST_F(SettingsStoreTest, ReadsSeeEveryAssignmentThroughTheCache) {
  const auto cached = store->buttonMappings.shared();
  EXPECT_EQ(cached, store->buttonMappings.shared()) << "no decode per read";
  // Assignment puts a new list in place instead of altering the old one, which is why the pointer
  // taken earlier still shows its eight rows.
  store->buttonMappings.set({mapping(5, ButtonTrigger::hold, {})});
  EXPECT_EQ(store->buttonMappings().size(), 1u);
  EXPECT_EQ(cached->size(), 8u) << "a held list stays valid";
  store->buttonMappingsData.set(QByteArray("[]"));
  EXPECT_TRUE(store->buttonMappings().empty());
}

TEST_F(SettingsStoreTest, ReplacingAnUnreadableBlobKeepsItsBytesUnderABackupKey) {
  const QByteArray unreadable = R"([{"id":"not a mapping"}, {"row":"the user's"}])";
  // Writing to the defaults directly and then recreating puts the store in front of bytes it did
  // not produce.
  defaults.setData("buttonMappingsData", unreadable);
  recreate();
  EXPECT_EQ(store->buttonMappings().size(), 8u);  // reads as the default, as before

  const size_t logged = DiagnosticLogger::shared().entries().size();
  store->buttonMappings.set({mapping(3, ButtonTrigger::click, {})});
  EXPECT_EQ(defaults.data("buttonMappingsDataBackup"), unreadable);
  EXPECT_EQ(store->buttonMappings().size(), 1u);
  const auto entries = DiagnosticLogger::shared().entries();
  // Calling back() on an empty list is undefined, so this has to stop the test first.
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(entries.back().level, DiagnosticLogLevel::warning);
  EXPECT_EQ(entries.back().category, "Settings");
  EXPECT_TRUE(entries.back().message.contains("buttonMappingsDataBackup"));
  (void)logged;

  // A readable blob is replaced without a backup.
  defaults.remove("buttonMappingsDataBackup");
  store->buttonMappings.set({});
  EXPECT_FALSE(defaults.contains("buttonMappingsDataBackup"));
}

// An edit of one row re-encodes only that row, yet the stored bytes are always exactly the whole
// list's encoding and read back as the list: through edits, insertions, removals and moves.
TEST_F(SettingsStoreTest, ListBytesStayTheWholeListsEncodingThroughRowEdits) {
  // Quotes need escaping and the accented letter takes more than one byte in UTF-8. Odd rows carry
  // an extra number such as 0.1 * 3, which is not exactly 0.3, so rows differ in keys and length.
  auto exception = [](int i) {
    AppException e;
    e.id = QUuid::createUuid();
    e.bundleIdentifier = QStringLiteral("org.example.app%1").arg(i);
    e.appName = QStringLiteral("App \"%1\" \u00e9").arg(i);
    if (i % 2) e.scrollSpeed = 0.1 * i;
    return e;
  };
  std::vector<AppException> list;
  for (int i = 0; i < 6; ++i) list.push_back(exception(i));
  // The edits build on each other: the row count starts at 6 and runs 6, 7, 6, 7, 7, 7, 0, ending
  // on an empty list.
  const std::vector<std::function<void(std::vector<AppException>&)>> edits = {
      [](auto& l) { l[2].cursorSpeed = 1.25; },
      [&](auto& l) { l.insert(l.begin(), exception(10)); },
      [](auto& l) { l.erase(l.begin() + 3); },
      [&](auto& l) { l.push_back(exception(11)); },
      [](auto& l) { std::swap(l[0], l[4]); },
      [](auto& l) { l.back().buttonMappings = std::map<QString, ButtonAction>{{"3-click-0", ButtonAction::doNothing()}}; },
      [](auto& l) { l.clear(); },
  };
  // Runs eight times for seven edits: step 0 checks the untouched list, and each edit is applied
  // at the end of one pass and checked in the next.
  for (size_t step = 0; step <= edits.size(); ++step) {
    ASSERT_TRUE(store->exceptions.set(list));
    QJsonArray whole;
    for (const AppException& e : list) whole.append(e.toJson());
    EXPECT_EQ(defaults.data("exceptionsData"), QJsonDocument(whole).toJson(QJsonDocument::Compact)) << step;
    EXPECT_EQ(store->exceptions(), list) << step;
    recreate();
    EXPECT_EQ(store->exceptions(), list) << "read back from the bytes, step " << step;
    if (step < edits.size()) edits[step](list);
  }
}
