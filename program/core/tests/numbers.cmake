# Number texts, unit conversion, the model record images and the editor state.

set(_numbers_tests ${CMAKE_CURRENT_LIST_DIR})
ondrel_add_gtest(core_numbers_test
  SOURCES
    ${_numbers_tests}/Rounding_test.cpp
    ${_numbers_tests}/EngNotation_test.cpp
    ${_numbers_tests}/TextEncoding_test.cpp
    ${_numbers_tests}/UnitConv_test.cpp
    ${_numbers_tests}/DeviceInfo_test.cpp
    ${_numbers_tests}/SystemFileRecord_test.cpp
    ${_numbers_tests}/EditorState_test.cpp
    ${_numbers_tests}/RobustnessTest.cpp
    ${_numbers_tests}/NumberText_test.cpp
  LIBS ondrel_core)
