# The interpolation point table and its dialog.
ondrel_add_gtest(create_spline_table_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SplineTable_test.cpp
  LIBS ondrel_create)
