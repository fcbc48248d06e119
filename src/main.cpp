#include "launcher/Launcher.h"

int main(int argc, char** argv) {
  return corvane::Launcher::run(argc, argv);
}
