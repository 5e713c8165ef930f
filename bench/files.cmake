# The program's wave files: Load_WaveFile and Save_WaveFile of a whole
# 524288-point memory beside plain I/O of the same bytes.
if(TARGET ondrel_files)
  ondrel_add_benchmark(files_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/files_bench.cpp LIBS ondrel_files)
  target_compile_definitions(files_bench PRIVATE ONDREL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endif()
