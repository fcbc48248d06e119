/*
 * Composes the window snapping page from the shared Smart controls, each bound to its own setting
 * in the store. Visibility comes from nesting: the snapping group follows the master switch, and
 * the duration group inside it follows the animation switch as well. The constructor does all the
 * work, and later changes run through the bindings of the controls.
 */
#include "ui/panes/smart/WindowSnappingSubTab.h"

#include "model/SettingsStore.h"
#include "ui/SettingsSlider.h"
#include "ui/SettingsToggle.h"
#include "ui/panes/smart/MouseButtonActivationGuideCard.h"
#include "ui/panes/smart/SmartControls.h"
#include "ui/panes/smart/WindowRadialDialMiniPreview.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace corvane {

WindowSnappingSubTab::WindowSnappingSubTab(SettingsStore& s, QWidget* parent) : QWidget(parent) {
  using namespace SmartControls;
  setObjectName(QStringLiteral("windowsSubTab"));
  QVBoxLayout* column = SmartControls::column(this);
  column->addWidget(toggle(s, s.windowSnappingEnabled, "Enable Smart Window Snapping",
                           "Control and snap windows with an 8-way directional radial dial, scroll wheel fraction "
                           "cycling (1/3 ↔ 1/2 ↔ 2/3), edge drag snapping, and multi-monitor throwing.",
                           this));

  // shownWhile returns the group and hands its layout back through the last argument, so body can
  // be used only after that call. Controls meant to disappear with the group take snapping as
  // their parent.
  QBoxLayout* body = nullptr;
  QWidget* snapping = shownWhile(s, s.windowSnappingEnabled, this, &body);
  body->addWidget(divider(snapping));
  body->addWidget(new MouseButtonActivationGuideCard(s, snapping));
  body->addWidget(divider(snapping));
  body->addWidget(toggle(s, s.windowSnapEdgeDragEnabled, "Edge & Corner Drag Snapping",
                         "Drag any window titlebar to the screen edges or corners to trigger frosted glass snap "
                         "previews and snap on mouse release.",
                         snapping));
  // Windows are moved through the X server here (X11 and XWayland windows).
  body->addWidget(toggle(s, s.windowSnapAnimate, "Fluid Animated Repositioning",
                         "Glides windows smoothly into their snap positions with cubic easing curves.", snapping));
  // Nested in the snapping group, so the duration slider needs both switches on to be seen.
  QBoxLayout* animated = nullptr;
  QWidget* duration = shownWhile(s, s.windowSnapAnimate, snapping, &animated);
  // Positions count up from the lower bound in whole steps: the recommended 0.16 is 0.06 plus 5
  // steps of 0.02, and 0.20 is 7 steps.
  animated->addWidget(slider(s, s.windowSnapAnimationDuration, "Animation Duration", 0.06, 0.35, 0.02, "%.2fs",
                             "Speed of animated window gliding. Recommended: 0.16s – 0.20s.", duration));
  body->addWidget(duration);
  body->addWidget(divider(snapping));
  // Both distance sliders run from 0 to 40 in steps of 2, which gives 21 positions, with 0 meaning
  // no spacing.
  body->addWidget(slider(s, s.windowSnapOuterMargin, "Outer Desktop Margins", 0, 40, 2, "%.0fpt",
                         "Padding between snapped windows and the screen edges and desktop panels.", snapping));
  body->addWidget(slider(s, s.windowSnapInnerGap, "Inner Window Gaps", 0, 40, 2, "%.0fpt",
                         "Spacing between tiled side-by-side or corner windows for a clean modern aesthetic.",
                         snapping));
  body->addWidget(divider(snapping));

  auto* dialRow = new QHBoxLayout;
  dialRow->setSpacing(0);
  auto* dialControls = new QVBoxLayout;
  dialControls->setSpacing(8);
  dialControls->addWidget(toggle(s, s.windowRadialDialLiquidGlass, "Radial Dial Liquid Glass",
                                 "Frosted translucent glass material for the 8-way directional wheel.", snapping));
  dialControls->addWidget(slider(s, s.windowRadialDialRadius, "Radial Dial Radius", 80, 160, 5, "%.0fpt",
                                 "Radius of the directional radial dial around the cursor.", snapping));
  // The controls get all the stretch and the preview none, so widening the pane lengthens the
  // sliders and leaves the miniature as it is.
  dialRow->addLayout(dialControls, 1);
  dialRow->addSpacing(8);
  // The radius is fixed at 40 and is not bound to the slider beside it, whose range starts at 80.
  // The disc is therefore 80 across, which leaves 12 of the 92 units in each direction.
  auto* preview = new WindowRadialDialMiniPreview(40, WindowRadialDialMiniPreview::defaultSectors(), snapping);
  preview->setFixedSize(92, 92);
  dialRow->addWidget(preview, 0, Qt::AlignVCenter);
  body->addLayout(dialRow);
  column->addWidget(snapping);
}

}  // namespace corvane
