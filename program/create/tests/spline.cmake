# The interpolation point table and its dialog.
ondrel_add_gtest(create_spline_table_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SplineTable_test.cpp
  LIBS ondrel_create)

# The dialog on its real widgets, offscreen.
ondrel_add_gtest(create_spline_dialog_test GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SplineDialog_test.cpp
  LIBS ondrel_create)

# The control-point text files of the interpolation tool.
ondrel_add_gtest(create_spline_text_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SplineText_test.cpp
  LIBS ondrel_create)

# Pictures of the dialog beside the main window with points (English and
# Japanese); into the folder ONDREL_SCREENSHOT_DIR names, else the build folder
# (docs/make-screenshots.sh).
ondrel_add_gtest(create_spline_screenshot_test GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SplineScreenshot_test.cpp
  LIBS ondrel_app)
