# The documentation pictures (docs/make-screenshots.sh); built on demand.
add_executable(setup_screenshots EXCLUDE_FROM_ALL tools/setup_screenshots.cpp)
target_link_libraries(setup_screenshots PRIVATE ondrel_transfer ondrel_window)
