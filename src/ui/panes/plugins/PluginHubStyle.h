#pragma once

#include <QString>

class QPushButton;
class QWidget;

namespace corvane::PluginHubStyle {

// The filled accent button of the hub and its sheets ("Install", "Install & Activate", "Save & Export").
// `text` is shown as written ("&" is not a mnemonic). Small: the cards' compact size.
QPushButton* prominentButton(const QString& text, QWidget* parent, bool small = false);

}  // namespace corvane::PluginHubStyle
