#pragma once

#include "plugins/CorvPlugin.h"
#include "plugins/PluginValidationResult.h"

#include <QString>
#include <QStringList>

namespace corvane::InstallPluginSheetText {

// What the verdict panel shows: blocked by errors (warnings unlisted), an advisory of warnings,
// or the all-clear strip.
enum class Verdict { blocked, advisory, clear };
Verdict verdict(const PluginValidationResult& result);
// The "• " lines of the panel (none for the all-clear).
QStringList verdictLines(const PluginValidationResult& result);

// Scope box lines: "Scope: Global (All Applications)" / "Target Application: " + name, then the second line.
QString scopeTitle(const CorvPlugin& plugin);
QString scopeDetail(const CorvPlugin& plugin);

// The mapping keys in code-point order (after canonical composition), not numeric: button10 before button2.
QStringList sortedMappingKeys(const std::map<QString, PluginAction>& mappings);
// "button3_doubleClick" → "Button3 Doubleclick": "_" become spaces, each word capitalised.
QString keyLabel(const QString& key);
// A shortcut as written in a plugin ("⌃⇧T", "cmd+k") the way Linux desktops show it ("Ctrl+Shift+T",
// "Super+K"); a text that names no key is shown as written.
QString shortcutLabel(const QString& written);

}  // namespace corvane::InstallPluginSheetText
