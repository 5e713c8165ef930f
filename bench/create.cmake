# The create pages: All Page OK of one sine page over the whole 524288-point
# memory beside a plain loop writing the same codes, and one drag step.
if(TARGET ondrel_create)
  ondrel_add_benchmark(create_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/create_bench.cpp LIBS ondrel_create)
endif()
