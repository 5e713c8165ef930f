# The parameter-variable waveform tool: its definitions file, parameter
# files, expression texts and dialog.
ondrel_add_gtest(create_pwf_definitions_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PwfDefinitions_test.cpp
  LIBS ondrel_create)
ondrel_add_gtest(create_pwf_file_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PwfFile_test.cpp
  LIBS ondrel_create)
ondrel_add_gtest(create_pwf_generation_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PwfGeneration_test.cpp
  LIBS ondrel_create)
ondrel_add_gtest(create_pwf_util_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PwfUtil_test.cpp
  LIBS ondrel_create)
ondrel_add_gtest(create_pwf_dialog_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PwfDialog_test.cpp
  LIBS ondrel_create GUI)
# A real X display: the dialog as a user sees it, in both languages.
ondrel_add_gtest(create_pwf_dialog_screenshot_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PwfDialogScreenshot_test.cpp
  LIBS ondrel_create XVFB)
ondrel_add_gtest(create_pwf_tool_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PwfTool_test.cpp
  LIBS ondrel_create GUI)
# The tool in the program's wiring, with the real main window.
ondrel_add_gtest(create_pwf_wiring_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PwfWiring_test.cpp
  LIBS ondrel_app GUI)
# The definitions test reads pwf.fnc where the build ships it.
add_dependencies(create_pwf_definitions_test ondrel_data)
