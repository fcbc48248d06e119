/*
 * Narrows a list of button mappings to the enabled ones whose action shows the window radial dial,
 * then words such a list as one status line. statusText() does no filtering itself, so it expects
 * the result of radialMappings().
 */
#include "ui/panes/smart/MouseButtonActivationGuide.h"

#include <QStringList>

namespace corvane {

std::vector<ButtonMapping> MouseButtonActivationGuide::radialMappings(const std::vector<ButtonMapping>& mappings) {
  std::vector<ButtonMapping> found;
  for (const ButtonMapping& mapping : mappings)
    if (mapping.isEnabled && mapping.action.asSystemAction() == SystemAction::showWindowRadialDial)
      found.push_back(mapping);
  return found;
}

QString MouseButtonActivationGuide::statusText(const std::vector<ButtonMapping>& radialMappings) {
  if (radialMappings.empty())
    return QStringLiteral("Not currently assigned to any mouse button. Click above to configure.");
  QStringList names;
  // Repeated names are kept: two mappings that both display as Back give "Assigned to: Back,
  // Back".
  for (const ButtonMapping& mapping : radialMappings) names << mapping.event.displayName();
  return QStringLiteral("Assigned to: ") + names.join(QStringLiteral(", "));
}

}  // namespace corvane
