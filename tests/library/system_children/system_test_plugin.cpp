// A library for the loader tests: one function to look up.
extern "C" int SystemTestPluginAnswer() { return 42; }
