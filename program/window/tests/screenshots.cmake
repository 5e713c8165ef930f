# Pictures of the main window (wave view, digital view) and the about box, in
# English and in Japanese, on a real X display (docs/make-screenshots.sh).
ondrel_add_gtest(main_window_screenshot_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MainWindowScreenshot_test.cpp
  LIBS ondrel_app XVFB)
target_compile_definitions(main_window_screenshot_test PRIVATE ONDREL_VERSION="${PROJECT_VERSION}")
add_dependencies(main_window_screenshot_test ondrel_data)
