# Language, captions, messages and message boxes, text-box helpers and help.
set(texts_test_dir ${CMAKE_CURRENT_SOURCE_DIR}/tests/texts)
ondrel_add_gtest(core_texts_test
  SOURCES
    ${texts_test_dir}/OffscreenPlatform.cpp
    ${texts_test_dir}/CaptionTestForms.cpp
    ${texts_test_dir}/TextTables_test.cpp
    ${texts_test_dir}/Language_test.cpp
    ${texts_test_dir}/Captions_test.cpp
    ${texts_test_dir}/Messages_test.cpp
    ${texts_test_dir}/MessageService_test.cpp
    ${texts_test_dir}/TextBoxHelpers_test.cpp
    ${texts_test_dir}/Help_test.cpp
  LIBS ondrel_core
  GUI)

# A real X display: the error and caution boxes as a user sees them.
ondrel_add_gtest(core_texts_screenshot_test
  SOURCES ${texts_test_dir}/MessageBoxScreenshotTest.cpp
  LIBS ondrel_core
  XVFB)

# Without a QApplication: boxes and help must not crash.
ondrel_add_gtest(core_texts_headless_test
  SOURCES ${texts_test_dir}/HeadlessMessagesTest.cpp
  LIBS ondrel_core)
