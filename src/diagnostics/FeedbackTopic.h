#pragma once

#include "model/EnumText.h"

#include <QHashFunctions>
#include <QString>

#include <array>
#include <span>

namespace corvane {

// What a feedback submission is about; the stored value is its display text.
enum class FeedbackTopic { featureRequest, mouseHardwareSupport, bugReport, general };

inline constexpr std::array<FeedbackTopic, 4> kAllFeedbackTopics = {
    FeedbackTopic::featureRequest, FeedbackTopic::mouseHardwareSupport, FeedbackTopic::bugReport,
    FeedbackTopic::general};

template <>
inline std::span<const FeedbackTopic> allCases<FeedbackTopic>() {
  return kAllFeedbackTopics;
}

// "Feature Request", "New Mouse Hardware Support", "Bug Report", "General Inquiry".
QString toString(FeedbackTopic topic);
// The topic's value in the web support form's "topic" item.
QString webValue(FeedbackTopic topic);
// The symbol shown on the topic's chip and badge.
QString iconName(FeedbackTopic topic);
// The subject field's prompt, also sent as the subject when none was typed.
QString subjectExample(FeedbackTopic topic);

inline size_t qHash(FeedbackTopic topic, size_t seed = 0) noexcept {
  return ::qHash(static_cast<int>(topic), seed);
}

}  // namespace corvane
