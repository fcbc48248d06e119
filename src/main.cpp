#include "CorvaneBuildInfo.h"
#include "diagnostics/UpdateInstaller.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName("Corvane");
  QCoreApplication::setOrganizationName("Corvane");
  QCoreApplication::setApplicationVersion(CORVANE_VERSION);
  // Started by the updater to replace this program once it has quit.
  if (argc > 1 &&
      QString::fromLocal8Bit(argv[1]) == QLatin1String(corvane::UpdateInstaller::kHelperArgument)) {
    return corvane::UpdateInstaller::helperMain(QCoreApplication::arguments().mid(1));
  }
  QTextStream(stdout) << "Corvane " << CORVANE_VERSION << " (" << CORVANE_BUILD_NUMBER << ")\n";
  return 0;
}
