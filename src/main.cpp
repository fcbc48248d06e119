#include "CorvaneBuildInfo.h"
#include "app/CorvaneApp.h"
#include "diagnostics/UpdateInstaller.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
  // Started by the updater to replace this program once it has quit: no windows, no display.
  if (argc > 1 && QString::fromLocal8Bit(argv[1]) == QLatin1String(corvane::UpdateInstaller::kHelperArgument)) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("Corvane");
    QCoreApplication::setOrganizationName("Corvane");
    QCoreApplication::setApplicationVersion(CORVANE_VERSION);
    return corvane::UpdateInstaller::helperMain(QCoreApplication::arguments().mid(1));
  }
  return corvane::CorvaneApp::run(argc, argv);
}
