# The main window: its resize arithmetic, and the window after a real start.
ondrel_add_gtest(main_layout_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/MainLayout_test.cpp LIBS ondrel_window)
ondrel_add_gtest(main_window_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/MainWindow_test.cpp LIBS ondrel_app GUI)
add_dependencies(main_window_test ondrel_data)
# The tool selector with fake tools in the window seams.
ondrel_add_gtest(tool_lock_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/ToolLock_test.cpp LIBS ondrel_app GUI)
add_dependencies(tool_lock_test ondrel_data)
# The menus and the tool selector with the program's wiring and the real tools.
ondrel_add_gtest(tool_dispatch_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/ToolDispatch_test.cpp LIBS ondrel_app GUI)
add_dependencies(tool_dispatch_test ondrel_data)
