# Number texts, unit conversion, the model record images and the editor state.
set(_numbers_tests ${CMAKE_CURRENT_LIST_DIR})
ondrel_add_gtest(core_numbers_test
  SOURCES
    ${_numbers_tests}/RoundingTest.cpp
    ${_numbers_tests}/EngNotationTest.cpp
  LIBS ondrel_core)
