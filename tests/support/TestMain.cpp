#include "support/FullDiskFolder.h"

#include <gtest/gtest.h>

#ifdef CORVANE_TEST_GUI
#include <QApplication>
using TestApplication = QApplication;
#elif defined(CORVANE_TEST_GUI_APP)
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char** argv) {
  corvane::test::FullDiskFolder::prepareProcess();
  // The test environment is set here as well as by CTest, so that a test program run
  // by hand (or listed during discovery) never touches the user's files or the network.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("CORVANE_TEST_ENVIRONMENT")) qputenv("CORVANE_TEST_ENVIRONMENT", "1");
  if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES")) qputenv("QT_LOGGING_RULES", "qt.qpa.*=false");
  ::testing::InitGoogleTest(&argc, argv);
  TestApplication app(argc, argv);
  TestApplication::setApplicationName("Corvane");
  TestApplication::setOrganizationName("Corvane");
  return RUN_ALL_TESTS();
}
