/*
 * Builds an update manager with simulated surroundings and records what it does. A test first
 * adjusts the fields, then calls make(), which creates the manager from their current values;
 * manager() dereferences the pointer and is valid only after that. State changes, console lines
 * and quit requests collect in the fields below for the test to inspect.
 */
#pragma once

#include "QtPrinters.h"
#include "UpdateTestSupport.h"
#include "diagnostics/FakeHttpClient.h"
#include "diagnostics/UpdateManager.h"
#include "model/UserDefaults.h"
#include "platform/BuildSettings.h"
#include "platform/sim/SimPlatform.h"

#include <QDir>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// An update manager on the simulated desktop, with a fake network, an installed
// copy of the program in a temporary folder and a fresh signing key.
class UpdateManagerFixture : public ::testing::Test {
 protected:
  UpdateManagerFixture() {
    build_.webServiceUrl = QUrl("https://api.example.test");
    build_.updatePublicKey = key_.publicKeyBase64();
    update_test::writeTree(temp_.path(), update_test::installFolderEntries("old"));
    installFolder_ = QDir(temp_.path()).filePath("Corvane");
    QDir().mkpath(stagingRoot());
  }

  void make(corvane::AppVersion::Bundle bundle = {"com.corvane.Corvane", "26.9.20", "01"}) {
    manager_ = std::make_unique<corvane::UpdateManager>(corvane::UpdateManager::Environment{
        platform_, defaults_, client_ ? *client_ : http_, build_, bundle, installFolder_, installFolder_ + "/corvane",
        QDir(temp_.path()).filePath("default/Corvane"), stagingRoot(),
        [this](const QString& path) { return !readOnly_.contains(path); },
        [this](const QString& line) { console_ << line; }, [this] { ++quitRequests_; }});
    QObject::connect(manager_.get(), &corvane::UpdateManager::stateChanged,
                     [this] { states_ << manager_->state().describe(); });
  }
  corvane::UpdateManager& manager() { return *manager_; }
  QString stagingRoot() const { return QDir(temp_.path()).filePath("tmp"); }

  static corvane::HttpResponse ok(const QByteArray& body) {
    return corvane::HttpResponse::withStatus(200, body);
  }
  static corvane::ReleaseItem release(const QString& tag = "v26.9.21.01",
                                      const QString& zip = "Corvane.zip") {
    corvane::ReleaseItem item;
    item.gitTag = tag;
    // A null string leaves the zip file unset, while an empty one that is not null would still be
    // assigned.
    if (!zip.isNull()) item.zipFile = zip;
    return item;
  }

  corvane::SimPlatform platform_;
  corvane::UserDefaults defaults_;
  corvane::FakeHttpClient http_;
  // A real client in place of the fake, when set before make().
  corvane::HttpClient* client_ = nullptr;
  corvane::BuildSettings build_;
  update_test::KeyPair key_ = update_test::KeyPair::generate();
  QTemporaryDir temp_;
  QString installFolder_;
  QSet<QString> readOnly_;
  QStringList console_;
  QStringList states_;
  int quitRequests_ = 0;
  // Declared last so that it is destroyed first, while the members its callbacks reach through
  // this still exist.
  std::unique_ptr<corvane::UpdateManager> manager_;
};
