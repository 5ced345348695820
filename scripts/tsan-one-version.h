/* Force-included into the ThreadSanitizer build (scripts/tsan-tests). A
 * function cloned per instruction set is picked by a resolver that the
 * dynamic loader runs before the sanitizer's runtime has started, and an
 * instrumented resolver crashes there. Under the sanitizer each such
 * function is built in its one default version instead. */
#define target_clones(...) unused
