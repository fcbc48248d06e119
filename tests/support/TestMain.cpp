#include <gtest/gtest.h>

#ifdef CORVANE_TEST_GUI
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  TestApplication app(argc, argv);
  TestApplication::setApplicationName("Corvane");
  TestApplication::setOrganizationName("Corvane");
  return RUN_ALL_TESTS();
}
