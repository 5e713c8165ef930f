# The operation and compress/expand tools without a window.
ondrel_add_gtest(calc_work_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CalcWork_test.cpp
  LIBS ondrel_create)

ondrel_add_gtest(elastic_session_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ElasticSession_test.cpp
  LIBS ondrel_create)

# The operation dialog itself, driven by its control names.
ondrel_add_gtest(calc_dialog_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CalcDialog_test.cpp
  LIBS ondrel_create ondrel_window GUI)

# The compress/expand dialog itself, driven by its control names.
ondrel_add_gtest(elastic_dialog_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ElasticDialog_test.cpp
  LIBS ondrel_create GUI)

# Both opened from the main window as the program wires them.
ondrel_add_gtest(calc_elastic_tool_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CalcElasticTool_test.cpp
  LIBS ondrel_app GUI)

# A real X display: the dialogs as a user sees them, saved as pictures.
ondrel_add_gtest(calc_elastic_screenshot_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CalcElasticScreenshot_test.cpp
  LIBS ondrel_app XVFB)
