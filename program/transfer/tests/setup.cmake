# The system setup dialog on its real widgets over the real catalogue, the
# start-up that restores its model, and the fake VISA library for the USB
# instrument list; its plain arithmetic without a window.
ondrel_add_gtest(system_dialog_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SystemDialog_test.cpp
  LIBS ondrel_transfer ondrel_window ondrel_print ondrel_generator_model GUI)
target_compile_definitions(system_dialog_test PRIVATE ONDREL_FAKE_VISA="$<TARGET_FILE:ondrel_fake_visa>"
  TRANSFER_TEST_DATA="${CMAKE_CURRENT_LIST_DIR}/data")
add_dependencies(system_dialog_test ondrel_fake_visa)

ondrel_add_gtest(system_setup_rules_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SystemSetupRules_test.cpp
  LIBS ondrel_transfer)

# The dialog in the program's wiring, with the real main window.
ondrel_add_gtest(system_dialog_start_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SystemDialogStart_test.cpp
  LIBS ondrel_app GUI)
add_dependencies(system_dialog_start_test ondrel_data)
