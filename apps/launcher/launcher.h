#pragma once

namespace panel {

// Parses the command line, chooses the stand-in for the PC services and runs the program.
int launch(int argc, char** argv);

}  // namespace panel
