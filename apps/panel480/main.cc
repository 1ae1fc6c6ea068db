#include "apps/launcher/launcher.h"

int main(int argc, char** argv) {
  return panel::launch(argc, argv);
}
