# The file-dialog service: Qt's own dialog driven by its controls, and the
# program's filter texts in Qt's form.
ondrel_add_gtest(core_file_dialog_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/FileDialogService_test.cpp
  LIBS ondrel_core Qt6::Test
  GUI)
