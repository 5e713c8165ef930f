# The documentation pictures (docs/make-screenshots.sh); built on demand.
add_executable(print_screenshots EXCLUDE_FROM_ALL tools/print_screenshots.cpp)
target_link_libraries(print_screenshots PRIVATE ondrel_print)
