# The interpolation point table with its grid shown offscreen: loading a
# 10000-point control-point file, and one full update at 10001 points.
if(ONDREL_GUI)
  ondrel_add_benchmark(spline_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/spline_bench.cpp
                       LIBS ondrel_create ondrel_core)
endif()
