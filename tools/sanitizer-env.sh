# The sanitizer settings of every test and fuzz run; sourced by test.sh and
# fuzz.sh from the top of the checkout. A report stops the program with a
# failure; leaks of the system libraries that live to the exit are passed
# over (tools/lsan.supp).
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tools/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
