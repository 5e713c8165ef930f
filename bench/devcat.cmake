# Loading the model catalogue next to reading the same bytes.
ondrel_add_benchmark(devcat_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/devcat_bench.cpp
  LIBS dravik_internals ondrel_regularfile)
target_compile_definitions(devcat_bench PRIVATE ONDREL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
