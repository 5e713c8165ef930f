# The interface library wired to the settings object: set-up items and driver
# libraries from the settings, Local when the program ends holding the bus.
ondrel_add_gtest(transfer_wiring_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/InterfaceWiring_test.cpp
  LIBS ondrel_transfer GUI)
