/*
 * Runs the button-mapping tab on top of the settings store, where the selected application id
 * decides what a call works on: the global mapping list, or one application's dictionary keyed by
 * event id. Reads go through currentRows(), which brings both into one row shape, and edits come
 * back through bindings, the add search or deletion. Those edits do not emit stateChanged
 * themselves, so a view has to observe the store as well. Learning a button has two sources, the
 * engine hook and an application-wide event filter; both post to learned(), where the session
 * number and the detecting flag let one report through.
 */
#include "ui/panes/buttons/ButtonsPaneModel.h"

#include "engine/EventTapManager.h"
#include "model/ListTraits.h"
#include "model/MouseHardwareProfile.h"
#include "model/SettingsStore.h"
#include "platform/MainScheduler.h"
#include "ui/panes/PaneAppScope.h"
#include "ui/panes/PaneWarning.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include <algorithm>
#include <bit>

namespace corvane {
namespace {

// The order in which a new mapping looks for a free combination.
constexpr int kCandidateButtons[] = {3, 4, 2, 5, 6, 7, 8, 9, 10};
// Tried in this order for each button, so plain combinations without modifiers (0) are used up
// first. The values go unchanged into EventModifiers.
constexpr uint64_t kCandidateModifiers[] = {0, 8, 4, 1, 2, 9, 12, 5};
constexpr ButtonTrigger kCandidateTriggers[] = {
    ButtonTrigger::click,   ButtonTrigger::doubleClick, ButtonTrigger::hold,     ButtonTrigger::dragLeft,
    ButtonTrigger::dragRight, ButtonTrigger::dragUp,    ButtonTrigger::dragDown, ButtonTrigger::scrollUp,
    ButtonTrigger::scrollDown};

// Stands in for a row that does not exist. Each call makes a new id, so two reads of the same
// out-of-range binding do not compare equal by id.
ButtonMapping placeholderMapping() {
  ButtonMapping m;
  m.id = QUuid::createUuid();
  m.event.buttonNumber = 3;
  m.action = ButtonAction::doNothing();
  return m;
}

}  // namespace

ButtonsPaneModel::ButtonsPaneModel(SettingsStore& settings, MainScheduler& scheduler,
                                   const RunningAppsMonitor* apps, QObject* parent)
    : QObject(parent),
      settings_(settings),
      scheduler_(scheduler),
      apps_(apps),
      warning_(new PaneWarning(scheduler, this)) {}

// The engine hook and the event filter both refer to this object, so they have to go before it
// does.
ButtonsPaneModel::~ButtonsPaneModel() {
  stopMonitoring();
}

QList<RunningAppsMonitor::AppInfo> ButtonsPaneModel::runningApps() const {
  return apps_ ? apps_->runningApps() : QList<RunningAppsMonitor::AppInfo>{};
}

std::vector<AppException> ButtonsPaneModel::exceptions() const {
  return settings_.exceptions();
}

// An unchanged selection returns without a signal, because stateChanged makes the view rebuild its
// whole content.
void ButtonsPaneModel::setSelectedAppID(const std::optional<QString>& id) {
  if (selectedAppID_ == id) return;
  selectedAppID_ = id;
  emit stateChanged();
}

void ButtonsPaneModel::setSelectedDiagramButton(std::optional<int> button) {
  if (selectedDiagramButton_ == button) return;
  selectedDiagramButton_ = button;
  emit stateChanged();
}

QString ButtonsPaneModel::selectedAppName() const {
  return PaneAppScope::scopeName(runningApps(), exceptions(), selectedAppID_);
}

std::optional<AppException> ButtonsPaneModel::selectedAppException() const {
  if (!selectedAppID_) return std::nullopt;
  const std::vector<AppException> list = exceptions();
  if (const auto index = PaneAppScope::matchingException(list, *selectedAppID_)) return list[*index];
  return std::nullopt;
}

// Global rows carry an empty storedKey and are identified by their mapping id. Application rows
// are identified by storedKey, and an application without an exception gives no rows.
std::vector<ButtonsPaneModel::Row> ButtonsPaneModel::currentRows() const {
  std::vector<Row> rows;
  if (!selectedAppID_) {
    // The loop runs over a copy handed out by the store, so moving the elements out leaves the
    // stored list intact.
    for (ButtonMapping& m : settings_.buttonMappings())
      if (m.event.buttonNumber >= 2) rows.push_back({std::move(m), QString()});
    return rows;
  }
  const std::optional<AppException> exception = selectedAppException();
  if (!exception) return rows;
  for (AppException::ParsedMapping& parsed : exception->parsedButtonMappings()) {
    ButtonMapping m;
    // The dictionary stores no ids, so one is derived from the key and stays the same from read to
    // read. It must be computed before storedKey is moved into the row below.
    m.id = stableUUID(parsed.storedKey);
    m.event = parsed.event;
    m.action = std::move(parsed.action);
    rows.push_back({std::move(m), std::move(parsed.storedKey)});
  }
  return rows;
}

std::vector<ButtonMapping> ButtonsPaneModel::currentMappings() const {
  std::vector<ButtonMapping> list;
  for (Row& row : currentRows()) list.push_back(std::move(row.mapping));
  return list;
}

// The same key gives the same id in every run, without anything being stored. For the key "a"
// (byte 97) the hash is 5381 * 127 + 97 = 683484, or 0xa6ddc, and the id ends in 0000000a6ddc.
QUuid ButtonsPaneModel::stableUUID(const QString& storedKey) {
  uint64_t hash = 5381;
  // Unsigned arithmetic may wrap on long keys without harm. The cast keeps UTF-8 bytes above 127
  // from being added as negative numbers where char is signed.
  for (const char byte : storedKey.toUtf8()) hash = hash * 127 + static_cast<uint8_t>(byte);
  // Twelve hex digits, the last group of a UUID, hold exactly 48 bits; more would make the text
  // below unparsable.
  hash &= 0xFFFFFFFFFFFFull;
  const QUuid id = QUuid::fromString(QString::asprintf("00000000-0000-0000-0000-%012llx",
                                                       static_cast<unsigned long long>(hash)));
  // A null id with a nonzero hash means that the text did not parse, and a random id then replaces
  // it. A hash of zero gives the null id legitimately and is kept.
  return id.isNull() && hash != 0 ? QUuid::createUuid() : id;
}

// Drags and scrolls are decided by direction alone. Click, double click and hold fall through to
// the button number, so a hold on button 4 gets swipeForward and a hold on button 5 gets
// smartZoom.
ButtonAction ButtonsPaneModel::defaultAction(ButtonTrigger trigger, int64_t buttonNumber) {
  switch (trigger) {
    case ButtonTrigger::dragLeft:
      return ButtonAction::systemAction(SystemAction::threeFingerSwipeLeft);
    case ButtonTrigger::dragRight:
      return ButtonAction::systemAction(SystemAction::threeFingerSwipeRight);
    case ButtonTrigger::dragUp:
      return ButtonAction::systemAction(SystemAction::missionControl);
    case ButtonTrigger::dragDown:
      return ButtonAction::systemAction(SystemAction::appExpose);
    case ButtonTrigger::scrollUp:
      return ButtonAction::systemAction(SystemAction::volumeUp);
    case ButtonTrigger::scrollDown:
      return ButtonAction::systemAction(SystemAction::volumeDown);
    default:
      break;
  }
  if (buttonNumber <= 2) return ButtonAction::systemAction(SystemAction::missionControl);
  if (buttonNumber == 3) return ButtonAction::systemAction(SystemAction::swipeBack);
  if (buttonNumber == 4) return ButtonAction::systemAction(SystemAction::swipeForward);
  return ButtonAction::systemAction(SystemAction::smartZoom);
}

std::optional<ButtonMapping> ButtonsPaneModel::firstFreeMapping(const std::vector<ButtonMapping>& list,
                                                                std::optional<int> buttonNumber) {
  // Identity strings leave the choice of what makes two mappings clash to ListTraits, so the
  // search follows the same rule as other users of that trait.
  QSet<QString> taken;
  for (const ButtonMapping& m : list) taken.insert(ListTraits<ButtonMapping>::identity(m));
  std::vector<int> buttons;
  if (buttonNumber)
    buttons.push_back(std::max(*buttonNumber, 2));
  else
    buttons.assign(std::begin(kCandidateButtons), std::end(kCandidateButtons));
  ButtonMapping candidate;
  // Triggers vary fastest, then modifiers, then buttons. With only a plain click on button 3
  // taken, the result is a plain double click on button 3; button 4 is reached after all 8 * 9 =
  // 72 combinations of button 3.
  for (int button : buttons)
    for (uint64_t modifiers : kCandidateModifiers)
      for (ButtonTrigger trigger : kCandidateTriggers) {
        candidate.event = ButtonEvent{button, trigger, EventModifiers(modifiers)};
        if (taken.contains(ListTraits<ButtonMapping>::identity(candidate))) continue;
        candidate.id = QUuid::createUuid();
        candidate.action = defaultAction(trigger, button);
        candidate.isEnabled = true;
        candidate.clickThrough = false;
        return candidate;
      }
  return std::nullopt;
}

// Works on the scope shown. The old warning is cleared first so that a failed search can show its
// own, and the early return on failure comes before any exception is created for the application.
void ButtonsPaneModel::addNewMapping(std::optional<int> buttonNumber) {
  warning_->clear();
  const std::optional<ButtonMapping> added = firstFreeMapping(currentMappings(), buttonNumber);
  if (!added) {
    if (!buttonNumber) {
      setConflictWarning(QStringLiteral("All standard button shortcut combinations are already mapped."));
    } else {
      // Raised to 2 just as in firstFreeMapping(), so the message names the button that was
      // actually searched.
      const ButtonEvent event{std::max(*buttonNumber, 2), ButtonTrigger::click, {}};
      setConflictWarning(QStringLiteral("All standard shortcut combinations for ") + event.buttonName() +
                         QStringLiteral(" are already mapped."));
    }
    return;
  }
  if (selectedAppID_) {
    const QUuid id = PaneAppScope::ensureException(settings_, runningApps(), *selectedAppID_);
    PaneAppScope::updateException(settings_, id, [&](AppException& e) {
      if (!e.buttonMappings) e.buttonMappings.emplace();
      // Only the event id and the action are kept here; the id and the flags of the found mapping
      // are dropped.
      e.buttonMappings->insert_or_assign(added->event.id(), added->action);
    });
  } else {
    std::vector<ButtonMapping> list = settings_.buttonMappings();
    list.push_back(*added);
    settings_.buttonMappings.set(std::move(list));
  }
}

// An index outside the rows gives a binding that reads a placeholder and ignores writes, so a
// caller with an outdated index changes nothing.
PaneBinding<ButtonMapping> ButtonsPaneModel::binding(int index) const {
  std::vector<Row> rows = currentRows();
  if (index < 0 || size_t(index) >= rows.size())
    return {[] { return placeholderMapping(); }, [](const ButtonMapping&) {}};
  return binding(std::move(rows[size_t(index)]));
}

// The returned functions capture the store and copies of the row, not this model, so a later
// change of scope does not redirect them. The store has to outlive them.
PaneBinding<ButtonMapping> ButtonsPaneModel::binding(Row row) const {
  SettingsStore* settings = &settings_;
  if (selectedAppID_) {
    const QString appID = *selectedAppID_;
    return {[row] { return row.mapping; },
            [settings, appID, row](const ButtonMapping& value) {
              // A row whose entry (or whose application's exception) is gone writes nothing:
              // the write would bring back what was deleted.
              // An application's dictionary keeps only the action: flag changes store nothing.
              if (value.event == row.mapping.event && value.action == row.mapping.action) return;
              std::vector<AppException> list = settings->exceptions();
              const auto index = PaneAppScope::matchingException(list, appID);
              if (!index) return;
              AppException& e = list[*index];
              if (!e.buttonMappings || !e.buttonMappings->contains(row.storedKey)) return;
              // Kept to compare after the edit, so that an edit with no net effect causes no store
              // write and no refresh.
              const std::map<QString, ButtonAction> before = *e.buttonMappings;
              const QString key = value.event.id();
              // A changed event means a changed key, so the entry moves: the old key goes and an
              // entry already under the new key is overwritten. This binding still holds the old
              // key afterwards, so its later writes find no entry and are ignored until a new
              // binding is made.
              if (key != row.storedKey) e.buttonMappings->erase(row.storedKey);
              e.buttonMappings->insert_or_assign(key, value.action);
              if (*e.buttonMappings != before) settings->exceptions.set(std::move(list));
            }};
  }
  const ButtonMapping made = row.mapping;
  return {[settings, made] {
            // The stored list without a copy: every row reads it on each refresh.
            for (const ButtonMapping& m : *settings->buttonMappings.shared())
              if (m.id == made.id) return m;
            return made;
          },
          [settings, made](const ButtonMapping& value) {
            // Looks the mapping up by id in the current list, so reordering does not matter and a
            // mapping deleted in the meantime is not brought back.
            std::vector<ButtonMapping> list = settings->buttonMappings();
            for (ButtonMapping& m : list)
              if (m.id == made.id) {
                if (m == value) return;
                m = value;
                settings->buttonMappings.set(std::move(list));
                return;
              }
          }};
}

void ButtonsPaneModel::deleteMapping(int index) {
  const std::vector<Row> rows = currentRows();
  if (index < 0 || size_t(index) >= rows.size()) return;
  const Row& row = rows[size_t(index)];
  if (selectedAppID_) {
    std::vector<AppException> list = exceptions();
    if (const auto found = PaneAppScope::matchingException(list, *selectedAppID_)) {
      AppException& e = list[*found];
      if (e.buttonMappings) {
        e.buttonMappings->erase(row.storedKey);
        // An empty dictionary would still count as the application's own set of overrides; unset,
        // the application counts as inheriting the global list again.
        if (e.buttonMappings->empty()) e.buttonMappings.reset();
      }
      settings_.exceptions.set(std::move(list));
    }
  } else {
    std::vector<ButtonMapping> list = settings_.buttonMappings();
    // The row index cannot be used on the stored list, because currentRows() leaves out buttons
    // below 2. With buttons 0 and 3 stored, row 0 is stored element 1.
    std::erase_if(list, [&](const ButtonMapping& m) { return m.id == row.mapping.id; });
    settings_.buttonMappings.set(std::move(list));
  }
  warning_->clear();
}

void ButtonsPaneModel::applyPreset(const MouseHardwareProfile& profile) {
  warning_->clear();
  if (!selectedAppID_) {
    settings_.applyHardwareProfile(profile, std::nullopt);
    return;
  }
  // Entries of the dictionary that the profile does not mention stay, and an entry with the same
  // event id takes the profile's action.
  const QUuid id = PaneAppScope::ensureException(settings_, runningApps(), *selectedAppID_);
  PaneAppScope::updateException(settings_, id, [&](AppException& e) {
    if (!e.buttonMappings) e.buttonMappings.emplace();
    // An application's dictionary holds actions only: a switched-off mapping has no place in it.
    for (const ButtonMapping& mapping : profile.defaultMappings)
      if (mapping.isEnabled && mapping.event.buttonNumber >= 2)
        e.buttonMappings->insert_or_assign(mapping.event.id(), mapping.action);
  });
}

void ButtonsPaneModel::setConflictWarning(const QString& text) {
  warning_->show(text);
}

void ButtonsPaneModel::resetToGlobal() {
  if (!selectedAppID_) return;
  std::vector<AppException> list = exceptions();
  const auto index = PaneAppScope::matchingException(list, *selectedAppID_);
  if (!index) return;
  list[*index].buttonMappings.reset();
  settings_.exceptions.set(std::move(list));
}

// Changes only what is shown. The application's overrides stay stored, unlike with
// resetToGlobal().
void ButtonsPaneModel::returnToGlobal() {
  setSelectedAppID(std::nullopt);
}

// One mapping of the button in the shown scope is enough to stop here, whatever its trigger or
// modifiers. In an application's scope a global mapping does not count, so the click creates an
// override.
void ButtonsPaneModel::diagramButtonChosen(int buttonNumber) {
  if (buttonNumber < 2) return;
  for (const ButtonMapping& m : currentMappings())
    if (m.event.buttonNumber == buttonNumber) return;
  addNewMapping(buttonNumber);
}

void ButtonsPaneModel::removePrimaryButtonMappings() {
  std::vector<ButtonMapping> list = settings_.buttonMappings();
  const size_t removed =
      std::erase_if(list, [](const ButtonMapping& m) { return m.event.buttonNumber < 2; });
  // Only a real removal is written: showing the tab must not store the defaults or rewrite
  // what the user has.
  if (removed > 0) settings_.buttonMappings.set(std::move(list));
}

// Also works as a restart: the running session's hook and filter are removed first, and the new
// number makes its queued reports stale. A report posted in session 1 is dropped once session 2
// has begun.
void ButtonsPaneModel::startDetectingButton() {
  stopMonitoring();
  isDetectingButton_ = true;
  const quint64 session = ++learnSession_;
  EventTapManager::onButtonMappingDetected = [this, session](int64_t button) {
    scheduler_.post([this, session, button] { learned(session, button); }, this);
  };
  QCoreApplication::instance()->installEventFilter(this);
  monitoring_ = true;
  emit stateChanged();
}

// May be called when no learning is going on, as the view does on every hide; stateChanged is then
// not emitted.
void ButtonsPaneModel::cancelDetectingButton() {
  const bool was = isDetectingButton_;
  isDetectingButton_ = false;
  stopMonitoring();
  if (was) emit stateChanged();
}

// Leaves isDetectingButton_ alone, so callers that end learning have to reset it themselves.
void ButtonsPaneModel::stopMonitoring() {
  EventTapManager::onButtonMappingDetected = nullptr;
  if (monitoring_) {
    // The application object may already be gone when a model is destroyed during shutdown.
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
    monitoring_ = false;
  }
}

int ButtonsPaneModel::buttonNumber(Qt::MouseButton button) {
  const auto bits = static_cast<uint32_t>(button);
  // Without this, countr_zero(0) would give 32 and pass for a real button number.
  if (bits == 0) return -1;
  return std::countr_zero(bits);
}

// Installed on the application object, so it sees presses for any widget. Qt reports the second of
// two quick presses as a double click instead of a press, hence both types. Extra buttons are
// swallowed, so the learned press triggers nothing in the interface.
bool ButtonsPaneModel::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
    return QObject::eventFilter(watched, event);
  const int number = buttonNumber(static_cast<QMouseEvent*>(event)->button());
  // The primary and secondary buttons keep working (Cancel must stay clickable).
  if (number < 2) return QObject::eventFilter(watched, event);
  const quint64 session = learnSession_;
  scheduler_.post([this, session, number] { learned(session, number); }, this);
  return true;
}

// A button below 2 is ignored and learning goes on. Any other report ends learning, even when no
// combination was free; the warning set by addNewMapping() then stays visible.
void ButtonsPaneModel::learned(quint64 session, int64_t buttonNumber) {
  // A report queued by an ended session, or the second report of a press both paths saw.
  if (session != learnSession_ || !isDetectingButton_) return;
  if (buttonNumber < 2) return;
  // Unlike a click on the diagram, this adds a further combination for a button that is already
  // mapped: with a plain click on 4 taken, pressing 4 adds a plain double click.
  addNewMapping(int(buttonNumber));
  isDetectingButton_ = false;
  stopMonitoring();
  emit stateChanged();
}

}  // namespace corvane
