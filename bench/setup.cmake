# The system setup dialog's opening from the main window's Setup command:
# the USB instrument list, the control points of a 524288-point sine with
# the transfer formats they decide, and the dialog filled and shown.
if(TARGET ondrel_transfer AND TARGET ondrel_window)
  ondrel_add_benchmark(setup_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/setup_bench.cpp LIBS ondrel_transfer ondrel_window)
  target_compile_definitions(setup_bench PRIVATE ONDREL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endif()
