// global.dat: the debug flag of the build, the global variables, the name table and the scripts
// to load before anything runs.
#pragma once

// Loads global.dat through the script locator. A file that cannot be read, or that is shorter
// than its counts and tables say, is reported and stops the program.
void LoadGlobalData();
// The reading itself, on a restored image; false on a short or inconsistent image.
bool ReadGlobalData(const unsigned char* image, int size);
