# The file commands: dispatch by kind, wave and setup files, the import.
set(_files_tests ${CMAKE_CURRENT_LIST_DIR})
ondrel_add_gtest(files_test
  SOURCES
    ${_files_tests}/FilesTestSupport.cpp
    ${_files_tests}/FileDispatch_test.cpp
  LIBS ondrel_files ondrel_test_support GUI)
add_dependencies(files_test ondrel_data)
