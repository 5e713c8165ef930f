# Whole transfers: waveform, settings, read-back, the busy window and the
# loop test, over the simulated instrument and the fake driver libraries.
ondrel_add_gtest(transfer_transfers_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/WaveTransfer_test.cpp ${CMAKE_CURRENT_LIST_DIR}/ReadBack_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/FrmGPIBExit_test.cpp ${CMAKE_CURRENT_LIST_DIR}/TransferRig.h
          ${CMAKE_CURRENT_LIST_DIR}/SimulatedInstrument.h
  LIBS ondrel_transfer ondrel_generator_model Qt6::Test GUI)
target_compile_definitions(transfer_transfers_test PRIVATE
  TRANSFER_TEST_DATA="${CMAKE_CURRENT_LIST_DIR}/data"
  ONDREL_FAKE_NI488="$<TARGET_FILE:ondrel_fake_ni488>"
  ONDREL_FAKE_VISA="$<TARGET_FILE:ondrel_fake_visa>"
  ONDREL_FAKE_CEC488="$<TARGET_FILE:ondrel_fake_cec488>"
  SETTINGS_COPY_HELPER="$<TARGET_FILE:settings_copy_helper>")
add_dependencies(transfer_transfers_test ondrel_fake_ni488 ondrel_fake_visa ondrel_fake_cec488 settings_copy_helper)

# The busy window part way through sending, in both languages, on Xvfb.
ondrel_add_gtest(transfer_busy_screenshot_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/FrmGPIBExitScreenshot_test.cpp
  LIBS ondrel_transfer Qt6::Test XVFB)
