# The real program, started as a user starts it.
ondrel_add_gtest(program_start_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/program_start_test.cpp ${CMAKE_CURRENT_LIST_DIR}/ProgramRun.h
  LIBS Qt6::Core GUI)
add_dependencies(program_start_test Ondrel ondrel_data)

# On an X display (test.sh provides one with xvfb-run); skipped without one.
ondrel_add_gtest(program_desktop_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/program_desktop_test.cpp ${CMAKE_CURRENT_LIST_DIR}/ProgramRun.h
          ${CMAKE_CURRENT_LIST_DIR}/PrivateDisplay.h
  LIBS Qt6::Core ondrel_x11windows ondrel_x11windows_testing LABELS xvfb SERIAL)
add_dependencies(program_desktop_test Ondrel ondrel_data)

# File > New on a private X display: the second copy and its folder.
ondrel_add_gtest(program_new_copy_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/program_new_copy_test.cpp ${CMAKE_CURRENT_LIST_DIR}/ProgramRun.h
          ${CMAKE_CURRENT_LIST_DIR}/PrivateDisplay.h
  LIBS Qt6::Core ondrel_x11windows_testing LABELS xvfb SERIAL)
add_dependencies(program_new_copy_test Ondrel ondrel_data)

# The print commands in the program's wiring, with the real main window.
ondrel_add_gtest(program_print_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ProgramPrint_test.cpp
  LIBS ondrel_app GUI)
add_dependencies(program_print_test ondrel_data)

# One user's session through the real program from the keyboard, on the X
# display (test.sh provides one with xvfb-run).
ondrel_add_gtest(program_session_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/UserSession_test.cpp ${CMAKE_CURRENT_LIST_DIR}/ProgramRun.h
  LIBS ondrel_app Qt6::Test XVFB)
add_dependencies(program_session_test Ondrel ondrel_data)

# Where the tools open under a real window manager (openbox on a private X
# display that the test starts itself).
ondrel_add_gtest(program_window_placement_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/WindowPlacement_test.cpp ${CMAKE_CURRENT_LIST_DIR}/ProgramRun.h
          ${CMAKE_CURRENT_LIST_DIR}/PrivateDisplay.h
  LIBS ondrel_app Qt6::Test LABELS xvfb SERIAL)
# In the program folder, where the program finds its shipped files.
set_target_properties(program_window_placement_test PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ONDREL_BIN_DIR})
add_dependencies(program_window_placement_test ondrel_data)

# The README's simulated-instrument recipe followed word for word, with the
# reply file the build puts beside the program.
ondrel_add_gtest(program_simulated_recipe_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SimulatedInstrumentRecipe_test.cpp
  LIBS ondrel_app GUI)
set_target_properties(program_simulated_recipe_test PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ONDREL_BIN_DIR})
add_dependencies(program_simulated_recipe_test ondrel_data)
