# The waveform transfer: the data block of a whole 524288-point memory beside
# a plain loop doing the same division, rounding and byte order.
if(TARGET ondrel_transfer)
  ondrel_add_benchmark(transfer_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/transfer_bench.cpp LIBS ondrel_transfer)
endif()
