/*
 * Gives each topic its display text, web form value, icon name and example subject. The switches
 * have no default, so a compiler can warn when a new enumerator is not handled; general leaves the
 * switch and takes the final return, which also serves a value outside the enumeration.
 */
#include "diagnostics/FeedbackTopic.h"

namespace corvane {

QString toString(FeedbackTopic topic) {
  switch (topic) {
    case FeedbackTopic::featureRequest:
      return QStringLiteral("Feature Request");
    case FeedbackTopic::mouseHardwareSupport:
      return QStringLiteral("New Mouse Hardware Support");
    case FeedbackTopic::bugReport:
      return QStringLiteral("Bug Report");
    case FeedbackTopic::general:
      break;
  }
  return QStringLiteral("General Inquiry");
}

// Kept apart from toString because the two do not follow from each other: "New Mouse Hardware
// Support" is "enhancement" here.
QString webValue(FeedbackTopic topic) {
  switch (topic) {
    case FeedbackTopic::featureRequest:
      return QStringLiteral("feature-request");
    case FeedbackTopic::mouseHardwareSupport:
      return QStringLiteral("enhancement");
    case FeedbackTopic::bugReport:
      return QStringLiteral("bug-report");
    case FeedbackTopic::general:
      break;
  }
  return QStringLiteral("general");
}

QString iconName(FeedbackTopic topic) {
  switch (topic) {
    case FeedbackTopic::featureRequest:
      return QStringLiteral("sparkles");
    case FeedbackTopic::mouseHardwareSupport:
      return QStringLiteral("computermouse.fill");
    case FeedbackTopic::bugReport:
      return QStringLiteral("ladybug.fill");
    case FeedbackTopic::general:
      break;
  }
  return QStringLiteral("bubble.left.and.bubble.right.fill");
}

// Every example has to begin with "e.g.": FeedbackSheetModel::chooseTopic recognises an example
// left in the subject by that prefix.
QString subjectExample(FeedbackTopic topic) {
  switch (topic) {
    case FeedbackTopic::featureRequest:
      return QStringLiteral("e.g. Add tilt-wheel horizontal scrub support");
    case FeedbackTopic::mouseHardwareSupport:
      return QStringLiteral("e.g. Request support for Razer Naga V2 Pro 12-button side grid");
    case FeedbackTopic::bugReport:
      return QStringLiteral("e.g. Button 6 does not register in Firefox");
    case FeedbackTopic::general:
      break;
  }
  return QStringLiteral("e.g. Question regarding multi-device setup");
}

}  // namespace corvane
