# The settings store, the coordination between running copies and the
# sibling-program check.
target_link_libraries(ondrel_core PRIVATE ondrel_instancelock ondrel_x11windows)

# A stand-alone copy of the program's settings side, driven over stdin, so the
# tests can run several real processes against one store.
add_executable(settings_copy_helper ${CMAKE_CURRENT_LIST_DIR}/settings_copy_helper.cpp)
target_link_libraries(settings_copy_helper PRIVATE ondrel_core)

# Its own main puts Qt on the offscreen platform before anything else.
ondrel_add_gtest(settings_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/settings_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/settings_copies_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/clsRegistryFile_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ScreenPlacement_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/sibling_check_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/settings_test_support.h
          ${CMAKE_CURRENT_LIST_DIR}/settings_test_main.cpp
  LIBS ondrel_core ondrel_instancelock)
target_compile_definitions(settings_test PRIVATE SETTINGS_COPY_HELPER="$<TARGET_FILE:settings_copy_helper>"
  ONDREL_ENOSPC_SHIM="$<TARGET_FILE:ondrel_enospc_shim>")
add_dependencies(settings_test settings_copy_helper ondrel_enospc_shim)

# Needs an X display (test.sh runs every test under xvfb-run) but no
# QApplication: the windows are another program's, made with Xlib.
ondrel_add_gtest(sibling_x11_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sibling_x11_test.cpp
  LIBS ondrel_core ondrel_x11windows_testing LABELS xvfb)
