// The application library's entry, which the program (src/main.cpp) loads and calls for every start
// it has not handed over by itself. Only the two symbols below leave the library.

#include "CorvaneBuildInfo.h"
#include "app/CorvaneApp.h"
#include "diagnostics/UpdateInstaller.h"
#include "launcher/Launcher.h"
#include "program/ApplicationEntry.h"

#include <QCoreApplication>

#include <cstring>
#include <type_traits>

#define CORVANE_EXPORT __attribute__((visibility("default")))

extern "C" {

CORVANE_EXPORT extern const char corvane_application_build[];
const char corvane_application_build[] = CORVANE_VERSION " (" CORVANE_BUILD_NUMBER ")";

CORVANE_EXPORT int corvane_application_main_v1(int argc, char** argv);
int corvane_application_main_v1(int argc, char** argv) {
  using namespace corvane;
  // Started by the updater to replace this program once it has quit: no windows, no display.
  if (argc > 1 && std::strcmp(argv[1], UpdateInstaller::kHelperArgument) == 0) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("Corvane");
    QCoreApplication::setOrganizationName("Corvane");
    QCoreApplication::setApplicationVersion(CORVANE_VERSION);
    return UpdateInstaller::helperMain(QCoreApplication::arguments().mid(1));
  }
  return Launcher::run(argc, argv, CorvaneApp::run);
}

}  // extern "C"

// The program looks the entry up by name (ApplicationEntry::kMainSymbol) and calls it as this.
static_assert(std::is_same_v<decltype(&corvane_application_main_v1), corvane::ApplicationEntry::Main>);
