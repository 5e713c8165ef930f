# The model-record service over the real catalogue, the USB identifier table.
ondrel_add_gtest(device_service_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/DeviceService_test.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/tests/UsbtmcIdTable_test.cpp
  LIBS ondrel_core GUI)
