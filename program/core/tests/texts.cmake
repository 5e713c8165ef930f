# Language, captions, messages and message boxes, text-box helpers and help.
set(texts_test_dir ${CMAKE_CURRENT_SOURCE_DIR}/tests/texts)
ondrel_add_gtest(core_texts_test
  SOURCES
    ${texts_test_dir}/OffscreenPlatform.cpp
    ${texts_test_dir}/CaptionTestForms.cpp
    ${texts_test_dir}/TextTablesTest.cpp
    ${texts_test_dir}/LanguageTest.cpp
    ${texts_test_dir}/CaptionsTest.cpp
    ${texts_test_dir}/MessagesTest.cpp
    ${texts_test_dir}/MessageServiceTest.cpp
    ${texts_test_dir}/TextBoxHelpersTest.cpp
    ${texts_test_dir}/HelpTest.cpp
  LIBS ondrel_core
  GUI)

# A real X display: the Japanese error box as a user sees it.
ondrel_add_gtest(core_texts_screenshot_test
  SOURCES ${texts_test_dir}/MessageBoxScreenshotTest.cpp
  LIBS ondrel_core
  XVFB)

# Without a QApplication: boxes and help must not crash.
ondrel_add_gtest(core_texts_headless_test
  SOURCES ${texts_test_dir}/HeadlessMessagesTest.cpp
  LIBS ondrel_core)
