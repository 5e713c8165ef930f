# The interpolation point table under arbitrary sequences of operations and
# control-point files. Needs the program's libraries (a GUI-enabled tree).
if(ONDREL_GUI)
  ondrel_add_fuzz_target(spline_points SOURCES ${CMAKE_CURRENT_LIST_DIR}/spline_points_fuzz.cpp
                         LIBS ondrel_create ondrel_window ondrel_core)
endif()
