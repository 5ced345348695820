// The filter parser measures group names with the system font. Fontconfig
// keeps its caches through pointers stored as offsets, which the leak checker
// cannot follow; what it reports there is no leak of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
