ondrel_add_gtest(grid_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/Grid_test.cpp LIBS ondrel_window GUI)
