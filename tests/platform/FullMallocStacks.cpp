// Tests that start PortAudio, or Qt on an X server: the sanitizers record
// whole allocation stacks, so that leaks inside ALSA's plugins and libdbus
// (which the fast unwinder cannot walk through: it stops at the library's
// first frame, which has no name) reach the functions that tests/lsan.supp
// names. The environment's ASAN_OPTIONS still apply on top of this default.
extern "C" const char* __asan_default_options();
extern "C" const char* __asan_default_options() {
    return "fast_unwind_on_malloc=0";
}
