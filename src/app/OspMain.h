// The program's entry: hands the platform the application's factory and the arguments.
#pragma once

// Runs the program to its end. The arguments go to the platform as a list of strings, which
// is deleted afterwards. Returns the platform's result in its low 16 bits, never 0 after a
// failure.
int OspMain(int argc, char* argv[]);
