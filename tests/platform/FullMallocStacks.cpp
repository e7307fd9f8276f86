// Tests that start PortAudio: the sanitizers record whole allocation stacks,
// so that leaks inside ALSA's plugins (which the fast unwinder cannot walk
// through) reach the frames that tests/lsan.supp names. The environment's
// ASAN_OPTIONS still apply on top of this default.
extern "C" const char* __asan_default_options();
extern "C" const char* __asan_default_options() {
    return "fast_unwind_on_malloc=0";
}
