#include "CorvaneBuildInfo.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName("Corvane");
  QCoreApplication::setOrganizationName("Corvane");
  QCoreApplication::setApplicationVersion(CORVANE_VERSION);
  QTextStream(stdout) << "Corvane " << CORVANE_VERSION << " (" << CORVANE_BUILD_NUMBER << ")\n";
  return 0;
}
