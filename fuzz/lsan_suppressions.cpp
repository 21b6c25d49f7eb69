// SPDX-License-Identifier: MIT
// Linked into every fuzz target: the system libraries' allocations kept for the process, as in
// tests/lsan.supp (never our own code).
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n"
         "leak:libfontconfig.so\n";
}
