// The window's libraries stay loaded until the process ends. Mesa's driver is unloaded when SDL
// quits, and the leak checker, which runs after that, could then not name the library that kept a
// block: with the libraries kept, what the window code loses is reported like any other leak.
extern "C" int dlclose(void*) { return 0; }
