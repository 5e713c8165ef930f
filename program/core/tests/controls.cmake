# Lists that the program fills itself and the ControlsUpdating scope.
ondrel_add_gtest(core_controls_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/ListFill_test.cpp LIBS ondrel_core GUI)
