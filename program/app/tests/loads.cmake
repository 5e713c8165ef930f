# Every whole-file load fed a file larger than any valid file of its kind.
ondrel_add_gtest(program_loads_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/OversizedFiles_test.cpp
  LIBS ondrel_app dravik_internals ondrel_inifile GUI)
add_dependencies(program_loads_test ondrel_data)
