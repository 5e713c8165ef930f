# The control points of the current wave, as the transfer and the binary
# wave file take them.
ondrel_add_gtest(ctrl_point_data_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/CtrlPointData_test.cpp
  LIBS ondrel_core)
