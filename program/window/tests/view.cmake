# The wave view: zoom and scroll arithmetic, drawing and markers, the edit
# commands with undo and the clipboard, and the wave view on a window.

ondrel_add_gtest(view_window_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/view_window_test.cpp LIBS ondrel_window GUI)
ondrel_add_gtest(wave_view_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/wave_view_test.cpp LIBS ondrel_window GUI)
ondrel_add_gtest(edit_commands_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/edit_commands_test.cpp LIBS ondrel_window GUI)
ondrel_add_gtest(main_view_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/main_view_test.cpp LIBS ondrel_app GUI)
