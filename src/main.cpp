/*
 * Hands the command line to Program::run and exits with its result.
 */
#include "program/Program.h"

int main(int argc, char** argv) {
  return corvane::Program::run(argc, argv);
}
