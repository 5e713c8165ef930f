# The main window's wave view: one full redraw of the wave picture (grid,
# zero line, a 524288-sample wave, markers) and one marker move.
# The program folders are built with the GUI.
if(ONDREL_GUI)
  ondrel_add_benchmark(view_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/view_bench.cpp LIBS ondrel_window)
endif()
