// The input-device tests run on a umockdev testbed, whose preload library
// redirects /dev, /sys and /proc for the whole process: the program starts
// itself again under umockdev-wrapper when it is not yet preloaded.
#include <gtest/gtest.h>

#include <QApplication>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  const char* preload = std::getenv("LD_PRELOAD");
  if (!preload || !std::strstr(preload, "umockdev")) {
    std::vector<char*> args{const_cast<char*>("umockdev-wrapper")};
    for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);
    // Under AddressSanitizer the preload comes first, which the runtime must accept.
    std::string asan = "verify_asan_link_order=0";
    if (const char* options = std::getenv("ASAN_OPTIONS"); options && *options) asan = std::string(options) + ":" + asan;
    ::setenv("ASAN_OPTIONS", asan.c_str(), 1);
    ::execvp("umockdev-wrapper", args.data());
    std::perror("umockdev-wrapper");
    return 1;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("CORVANE_TEST_ENVIRONMENT")) qputenv("CORVANE_TEST_ENVIRONMENT", "1");
  if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES")) qputenv("QT_LOGGING_RULES", "qt.qpa.*=false");
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  QApplication::setApplicationName("Corvane");
  QApplication::setOrganizationName("Corvane");
  return RUN_ALL_TESTS();
}
