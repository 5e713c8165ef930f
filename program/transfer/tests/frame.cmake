# The transfer frame: its refusals and the lock after every way out, over the
# simulated instrument, the fake NI-488.2 library and a second running copy.
ondrel_add_gtest(transfer_frame_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TransferFrame_test.cpp ${CMAKE_CURRENT_LIST_DIR}/SimulatedInstrument.h
          ${CMAKE_CURRENT_LIST_DIR}/ScriptTable.h
  LIBS ondrel_transfer ondrel_generator_model GUI)
target_compile_definitions(transfer_frame_test PRIVATE
  TRANSFER_TEST_DATA="${CMAKE_CURRENT_LIST_DIR}/data"
  ONDREL_FAKE_NI488="$<TARGET_FILE:ondrel_fake_ni488>"
  SETTINGS_COPY_HELPER="$<TARGET_FILE:settings_copy_helper>")
add_dependencies(transfer_frame_test ondrel_fake_ni488 settings_copy_helper)
