# The create pages without a window: navigation, generation, OK runs, entries.
ondrel_add_gtest(create_session_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CreateSession_test.cpp
  LIBS ondrel_create)

# The preview's drawing and drag editing without a window.
ondrel_add_gtest(create_preview_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CreatePreview_test.cpp
  LIBS ondrel_create)

# The expression-list file: the writer's bytes, the reader, round trips.
ondrel_add_gtest(create_exprfile_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ExprFile_test.cpp
  LIBS ondrel_create)

# The create dialog itself, driven by its control names.
ondrel_add_gtest(create_dialog_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CreateDialog_test.cpp
  LIBS ondrel_create GUI)

# Opened from the main window as the program wires it.
ondrel_add_gtest(create_tool_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CreateTool_test.cpp
  LIBS ondrel_app GUI)

# File > Save and Open of the dialog through the program's file commands.
ondrel_add_gtest(create_file_menu_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CreateFileMenu_test.cpp
  LIBS ondrel_app GUI)

# A real X display: the dialog as a user sees it, saved as pictures.
ondrel_add_gtest(create_screenshot_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CreateDialogScreenshot_test.cpp
  LIBS ondrel_app XVFB)
