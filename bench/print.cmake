# The waveform printout of a full 524288-point noise wave printed to PDF:
# the time of one printout and the size of the file it writes.
if(TARGET ondrel_print)
  ondrel_add_benchmark(print_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/print_bench.cpp LIBS ondrel_print)
endif()
