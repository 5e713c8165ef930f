# Caption application at window load and message lookup.
# The program folders are built with the GUI.
if(ONDREL_GUI)
  ondrel_add_benchmark(texts_bench
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/texts_bench.cpp
            ${PROJECT_SOURCE_DIR}/program/core/tests/texts/CaptionTestForms.cpp
    LIBS ondrel_core)
  target_include_directories(texts_bench PRIVATE ${PROJECT_SOURCE_DIR}/program/core/tests/texts)
endif()
