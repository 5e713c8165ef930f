# The PWF tool: OK over the whole 524288-point memory beside the evaluator
# alone on the same text, and one preview step (text, 4096 points, drawing).
if(TARGET ondrel_create)
  ondrel_add_benchmark(pwf_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/pwf_bench.cpp LIBS ondrel_create)
endif()
