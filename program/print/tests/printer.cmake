# The printing tests: the printer object (recorder and real PDFs read back
# with pdftotext), the page layout, the printouts, the waveform printout,
# the print dialog on its real widgets and the data taken from the windows.
add_library(ondrel_print_test_support STATIC
  ${CMAKE_CURRENT_LIST_DIR}/PrintTestSupport.cpp ${CMAKE_CURRENT_LIST_DIR}/PrintTestSupport.h)
target_include_directories(ondrel_print_test_support PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(ondrel_print_test_support PUBLIC Qt6::Core)

# test name : source stem
foreach(pair IN ITEMS printer:PrinterObject layout:PageLayout printouts:Printouts wave:WavePrint
                      dialog:PrintDialog gather:PrintGather)
  string(REPLACE ":" ";" parts ${pair})
  list(GET parts 0 name)
  list(GET parts 1 stem)
  ondrel_add_gtest(print_${name}_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/${stem}_test.cpp
    LIBS ondrel_print ondrel_print_test_support GUI)
endforeach()
