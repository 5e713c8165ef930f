# Speed of the wave file library against plain file copying.
ondrel_add_benchmark(wavefile_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/wavefile_bench.cpp LIBS Pardune)
