# Mouse editing and marker entry, the digital view and the about box.
ondrel_add_gtest(marker_edit_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/marker_edit_test.cpp LIBS ondrel_window GUI)
ondrel_add_gtest(digital_view_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/digital_view_test.cpp LIBS ondrel_window GUI)
ondrel_add_gtest(version_dialog_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/version_dialog_test.cpp LIBS ondrel_window GUI)
ondrel_add_gtest(main_editing_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/main_editing_test.cpp LIBS ondrel_app GUI)
add_dependencies(main_editing_test ondrel_data)
