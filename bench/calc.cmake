# The operation and compress/expand tools over the whole 524288-point memory,
# each beside a plain loop doing the same work.
if(TARGET ondrel_create)
  ondrel_add_benchmark(calc_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/calc_bench.cpp LIBS ondrel_create)
endif()
