#pragma once

#include "ui/Spring.h"

#include <QVariantAnimation>

namespace corvane {

// A QVariantAnimation whose progress follows a spring's step response, so values overshoot and
// settle like the spring does. Its duration is the spring's settle time.
class SpringAnimation : public QVariantAnimation {
  Q_OBJECT
 public:
  explicit SpringAnimation(const Spring& spring, QObject* parent = nullptr);
  const Spring& spring() const { return spring_; }

 protected:
  QVariant interpolated(const QVariant& from, const QVariant& to, qreal progress) const override;

 private:
  Spring spring_;
};

}  // namespace corvane
