# Number texts and conversions that the main window runs on every mouse move.
# The program folders are built with the GUI.
if(ONDREL_GUI)
  ondrel_add_benchmark(core_numbers_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/numbers_bench.cpp
    LIBS ondrel_core)
endif()
