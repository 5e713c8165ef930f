# The connection services over the simulated instrument, byte for byte
# against expected bus-trace logs.
ondrel_add_gtest(transfer_connection_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TransferConnection_test.cpp ${CMAKE_CURRENT_LIST_DIR}/SimulatedInstrument.h
          ${CMAKE_CURRENT_LIST_DIR}/ScriptTable.h
  LIBS ondrel_transfer)
target_compile_definitions(transfer_connection_test PRIVATE TRANSFER_TEST_DATA="${CMAKE_CURRENT_LIST_DIR}/data")

# The shipped model files' scripts through the same services.
ondrel_add_gtest(transfer_shipped_scripts_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ShippedScripts_test.cpp ${CMAKE_CURRENT_LIST_DIR}/SimulatedInstrument.h
  LIBS ondrel_transfer)
target_compile_definitions(transfer_shipped_scripts_test PRIVATE TRANSFER_TEST_DATA="${CMAKE_CURRENT_LIST_DIR}/data")
