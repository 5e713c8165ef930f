# The control-point text files of the interpolation tool.
ondrel_add_gtest(files_spline_text_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SplineText_test.cpp
  LIBS ondrel_files ondrel_test_support)
