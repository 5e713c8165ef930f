# The printer object: positions, metrics, the recorder, and real PDFs
# through Qt read back with pdftotext.
add_library(ondrel_print_test_support STATIC
  ${CMAKE_CURRENT_LIST_DIR}/PrintTestSupport.cpp ${CMAKE_CURRENT_LIST_DIR}/PrintTestSupport.h)
target_include_directories(ondrel_print_test_support PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(ondrel_print_test_support PUBLIC Qt6::Core)

ondrel_add_gtest(print_printer_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PrinterObject_test.cpp
  LIBS ondrel_print ondrel_print_test_support GUI)

ondrel_add_gtest(print_layout_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PageLayout_test.cpp
  LIBS ondrel_print ondrel_print_test_support GUI)

ondrel_add_gtest(print_printouts_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/Printouts_test.cpp
  LIBS ondrel_print ondrel_print_test_support GUI)

ondrel_add_gtest(print_wave_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/WavePrint_test.cpp
  LIBS ondrel_print ondrel_print_test_support GUI)

ondrel_add_gtest(print_dialog_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PrintDialog_test.cpp
  LIBS ondrel_print ondrel_print_test_support GUI)

ondrel_add_gtest(print_gather_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PrintGather_test.cpp
  LIBS ondrel_print ondrel_print_test_support GUI)
