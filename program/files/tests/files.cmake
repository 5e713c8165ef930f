# The file commands: dispatch by kind, wave and setup files, the import.
set(_files_tests ${CMAKE_CURRENT_LIST_DIR})
ondrel_add_gtest(files_test
  SOURCES
    ${_files_tests}/FilesTestSupport.cpp
    ${_files_tests}/FilesTestEnvironment.cpp
    ${_files_tests}/FileDispatch_test.cpp
    ${_files_tests}/WaveFiles_test.cpp
    ${_files_tests}/SetupFiles_test.cpp
    ${_files_tests}/ImportPlugin_test.cpp
  LIBS ondrel_files GUI)
# The failed-save tests share the wave-file library's write limit.
target_include_directories(files_test PRIVATE ${PROJECT_SOURCE_DIR}/libs/wavefile/tests)
# The import tests build our own oscilloscope files with the plug-ins' fixtures
# and read them through the plug-ins the build puts beside the program.
target_include_directories(files_test PRIVATE ${PROJECT_SOURCE_DIR}/plugins/scopeimport/tests)
add_dependencies(files_test Tamrel Tamrex)
add_dependencies(files_test ondrel_data)

# A real X display: the Open, Save As and Import dialogs in both languages.
ondrel_add_gtest(files_screenshot_test
  SOURCES ${_files_tests}/FilesTestSupport.cpp ${_files_tests}/FilesTestEnvironment.cpp
          ${_files_tests}/FileDialogScreenshot_test.cpp
  LIBS ondrel_files Qt6::Test
  XVFB)
add_dependencies(files_screenshot_test ondrel_data Tamrel Tamrex)

# The main window's File menu through the real file commands, wired as the
# program wires them.
ondrel_add_gtest(file_menu_test
  SOURCES ${_files_tests}/FileMenu_test.cpp
  LIBS ondrel_app Qt6::Test GUI)
target_include_directories(file_menu_test PRIVATE ${PROJECT_SOURCE_DIR}/program/window/tests)
add_dependencies(file_menu_test ondrel_data)

# A new user's first session with Qt's real file dialog. The program sits
# beside its PlugIn folder, and so does this test, for the import to find
# the real plug-ins.
ondrel_add_gtest(files_session_test
  SOURCES ${_files_tests}/NewUserSession_test.cpp ${_files_tests}/FilesTestSupport.cpp
  LIBS ondrel_app Qt6::Test GUI)
set_target_properties(files_session_test PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ONDREL_BIN_DIR})
target_include_directories(files_session_test PRIVATE ${PROJECT_SOURCE_DIR}/plugins/scopeimport/tests
                           ${PROJECT_SOURCE_DIR}/program/window/tests)
add_dependencies(files_session_test ondrel_data Tamrel Tamrex)
