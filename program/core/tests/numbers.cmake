# Number texts, unit conversion, the model record images and the editor state.

# The model record is shared with the catalogue library; its target brings
# the header along, else take it from the library's folder directly.
if(NOT TARGET Dravik)
  target_include_directories(ondrel_core PUBLIC ${PROJECT_SOURCE_DIR}/libs/devcat/include)
endif()

set(_numbers_tests ${CMAKE_CURRENT_LIST_DIR})
ondrel_add_gtest(core_numbers_test
  SOURCES
    ${_numbers_tests}/RoundingTest.cpp
    ${_numbers_tests}/EngNotationTest.cpp
    ${_numbers_tests}/TextEncodingTest.cpp
    ${_numbers_tests}/UnitConvTest.cpp
    ${_numbers_tests}/DeviceInfoTest.cpp
    ${_numbers_tests}/SystemFileRecordTest.cpp
    ${_numbers_tests}/EditorStateTest.cpp
    ${_numbers_tests}/RobustnessTest.cpp
    ${_numbers_tests}/NumberTextTest.cpp
  LIBS ondrel_core ondrel_test_support)
