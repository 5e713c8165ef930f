# The interpolation points on the wave picture: picking, dragging, Backspace
# and their overlay, against the real point table behind the dialog's seam.
ondrel_add_gtest(spline_picking_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/SplinePicking_test.cpp LIBS ondrel_app GUI)
add_dependencies(spline_picking_test ondrel_data)
