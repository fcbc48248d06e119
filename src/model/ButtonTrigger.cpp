/*
 * Looks up a trigger's stored name and label word in one table, using the enumerator's number as
 * the index.
 */
#include "model/ButtonTrigger.h"

namespace corvane {

namespace {

struct TriggerTexts {
  const char* raw;
  const char* word;
};

// Indexed by the enumeration's order.
constexpr TriggerTexts kTriggerTexts[] = {
    {"click", ""},           {"doubleClick", "2×"},     {"hold", "Hold"},          {"drag", "Drag"},
    {"dragLeft", "Drag ←"},  {"dragRight", "Drag →"},   {"dragUp", "Drag ↑"},      {"dragDown", "Drag ↓"},
    {"scrollUp", "Wheel ↑"}, {"scrollDown", "Wheel ↓"}, {"scrollLeft", "Wheel ←"}, {"scrollRight", "Wheel →"},
};
// Compares only the counts: a new enumerator also needs its row at the same position as in the
// enumeration.
static_assert(std::size(kTriggerTexts) == kAllButtonTriggers.size());

const TriggerTexts& texts(ButtonTrigger trigger) {
  return kTriggerTexts[static_cast<size_t>(trigger)];
}

}  // namespace

QString toString(ButtonTrigger trigger) {
  return QString::fromLatin1(texts(trigger).raw);
}
QString eventLabelWord(ButtonTrigger trigger) {
  // The words hold arrows and a multiplication sign as UTF-8 bytes, which fromLatin1 would garble.
  return QString::fromUtf8(texts(trigger).word);
}

}  // namespace corvane
