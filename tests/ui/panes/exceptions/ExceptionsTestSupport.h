#pragma once

#include "ui/SettingsFixture.h"
#include "ui/panes/exceptions/ExceptionInspector.h"
#include "ui/panes/exceptions/ExceptionListView.h"
#include "ui/panes/exceptions/ExceptionsView.h"

#include <QApplication>
#include <QStringList>

#include <memory>

namespace corvane::test {

// An exception for a bundle identifier, every override inheriting.
inline AppException appException(const QString& bundleIdentifier, const QString& appName) {
  AppException exception;
  exception.id = QUuid::createUuid();
  exception.bundleIdentifier = bundleIdentifier;
  exception.appName = appName;
  return exception;
}

// The Exceptions tab on the simulated desktop with in-memory settings.
class ExceptionsFixture : public SettingsFixture {
 protected:
  std::unique_ptr<ExceptionsView> makePane(QSize size = {700, 900}) {
    auto pane = std::make_unique<ExceptionsView>(paneServices());
    pane->resize(size);
    pane->show();
    settleExceptions();
    return pane;
  }
  // Lets removed widgets go.
  static void settleExceptions() {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Stores these exceptions and returns them.
  std::vector<AppException> storeExceptions(std::vector<AppException> list) {
    store.exceptions.set(list);
    return list;
  }
  AppException stored(const QUuid& id) {
    for (const AppException& e : store.exceptions())
      if (e.id == id) return e;
    ADD_FAILURE() << "no stored exception " << id.toString().toStdString();
    return {};
  }
  // Every key written to the defaults from now on.
  void recordDefaultsWrites() {
    writtenKeys.clear();
    defaults.setWriteObserver([this](const QString& key) { writtenKeys << key; });
  }
  QStringList writtenKeys;
};

}  // namespace corvane::test
