# Filling a 524288-sample block from an expression: Vellix beside muparser's
# bulk evaluation (for comparison only, never linked into the product) and
# beside a hand-written loop.
find_library(MUPARSER_LIBRARY muparser)
find_path(MUPARSER_INCLUDE_DIR muParser.h)
if(MUPARSER_LIBRARY AND MUPARSER_INCLUDE_DIR)
  ondrel_add_benchmark(expr_bench SOURCES expr_bench.cpp LIBS Vellix ondrel_platform ${MUPARSER_LIBRARY})
  target_include_directories(expr_bench PRIVATE ${MUPARSER_INCLUDE_DIR})
  # The hand loop must compute exactly what the library computes.
  target_compile_options(expr_bench PRIVATE -ffp-contract=off)
else()
  message(STATUS "muparser not found: expr_bench is not built (apt-get install libmuparser-dev)")
endif()
